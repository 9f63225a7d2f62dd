import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One header cell: the title in small capitals (primary while its column
// sorts the journal, with the direction arrow), the column's filter
// button, and a click that sorts when the column has a sort key.
Item {
    id: root

    required property journalColumnView column
    required property JournalController controller
    required property bool headerHovered
    readonly property bool sorted: root.column.sort !== JournalQuery.NoSort && root.controller
                                   && root.controller.query.sortField === root.column.sort

    width: root.column.width
    height: parent ? parent.height : 36

    PressableArea {
        id: press
        anchors.fill: parent
        enabled: root.column.sort !== JournalQuery.NoSort
        focusable: false
        accessibleName: root.column.title
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onActivated: root.controller.query.sortByField(root.column.sort)
    }

    Row {
        id: content
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: root.column.numeric ? parent.right : undefined
        anchors.left: root.column.numeric ? undefined : parent.left
        anchors.rightMargin: root.column.filter !== "" ? 10 : 12

        CapsText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.column.title
            width: Math.min(implicitWidth, root.width - (root.column.filter !== "" ? 10 : 12)
                            - (root.sorted ? 15 : 0) - (root.column.filter !== "" ? 26 : 0))
            color: root.sorted ? AppPalette.primary : AppPalette.textSecondary
        }
        Icon {
            visible: root.sorted
            anchors.verticalCenter: parent.verticalCenter
            size: 13
            color: AppPalette.primary
            text: root.controller && root.controller.query.sortAscending ? JournalIcons.ascending
                                                                  : JournalIcons.descending
        }
        Item {
            id: filterSlot
            visible: root.column.filter !== ""
            width: filterButton.width
            height: filterButton.height
            anchors.verticalCenter: parent.verticalCenter
            JournalFilterMenu {
                id: filterButton
                controller: root.controller
                filter: root.column.filter
                reveal: root.headerHovered
                visible: root.column.filter !== ""
            }
        }
    }
}
