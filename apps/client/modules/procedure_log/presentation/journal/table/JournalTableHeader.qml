import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The table's header: 36 high on the surface with a rule below; one cell
// per shown column at its resolved width, each with its resize handle.
// It counts as hovered while the pointer is over it (always on touch).
Rectangle {
    id: root

    required property var columns
    required property JournalController controller
    required property Item table
    readonly property bool hovered: hover.hovered || AppDensity.touch

    height: 36
    color: AppPalette.surface

    HoverHandler { id: hover }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1.5
        color: AppPalette.rule
    }

    Row {
        x: 16
        height: parent.height
        Repeater {
            // By count, so that a previewed width keeps the cells (and the
            // handle being dragged) in place.
            model: root.columns.length
            delegate: Item {
                id: slot
                required property int index
                readonly property journalColumnView modelData: root.columns[slot.index]
                width: slot.modelData.width
                height: parent.height
                JournalHeaderCell {
                    column: slot.modelData
                    controller: root.controller
                    headerHovered: root.hovered
                }
                ColumnResizeHandle {
                    anchors.right: parent.right
                    height: parent.height
                    columnKey: slot.modelData.key
                    title: slot.modelData.title
                    columnWidth: slot.modelData.width
                    headerHovered: root.hovered
                    table: root.table
                }
            }
        }
    }
}
