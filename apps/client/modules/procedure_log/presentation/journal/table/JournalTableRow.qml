import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One journal row: the selection, hover or stripe background, the overdue
// bar on the left, a rule below, and one cell per shown column at its
// resolved width. A click selects the row and opens it.
Rectangle {
    id: root

    required property int index
    required property string procedureId
    required property var cells
    required property bool overdue
    required property var columns
    required property JournalSelection selection
    required property JournalEditors editors
    required property Item table

    readonly property bool selected: root.selection && root.selection.selectedId === root.procedureId

    height: AppDensity.rowHeight
    color: root.selected ? AppPalette.selection
         : press.hovered ? AppPalette.hover
         : root.index % 2 === 1 ? AppPalette.stripe : AppPalette.surface

    Rectangle {
        width: 3
        height: parent.height
        color: root.overdue ? AppPalette.warning : "transparent"
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppPalette.border
    }

    Row {
        x: 16
        height: parent.height
        Repeater {
            model: root.columns.length
            delegate: Item {
                id: slot
                required property int index
                // An empty text cell while the cells lag the columns.
                property journalCellView blank
                width: root.columns[slot.index].width
                height: parent.height
                // 12 of space on the right of every cell.
                JournalCell {
                    width: parent.width - 12
                    height: parent.height
                    cell: root.cells[slot.index] ?? slot.blank
                }
            }
        }
    }

    PressableArea {
        id: press
        anchors.fill: parent
        focusable: false
        accessibleName: root.cells.length > 1 ? JournalTexts.rowName(root.cells[0].text, root.cells[1].text) : ""
        onActivated: {
            root.table.forceActiveFocus();
            root.selection.selectRow(root.procedureId);
            root.editors.openProcedure(root.procedureId);
        }
    }
}
