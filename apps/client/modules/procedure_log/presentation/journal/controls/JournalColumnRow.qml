import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A shown column in the columns menu: the grip that drags the row (its
// start and final positions make one reorder on the drop), the checked
// row that hides the column (disabled for the last one), and its stored
// width with the automatic-width button.
Item {
    id: root

    required property string modelData
    required property int index
    required property JournalColumnsController columnsController
    required property ListView list
    required property var visualModel
    readonly property real storedWidth: (root.columnsController.shownWidths,
                                         root.columnsController.storedWidth(root.modelData))
    property int startIndex: -1

    width: root.list.width
    height: AppDensity.compactControlHeight
    z: grip.active ? 10 : 0

    AppMenuCheckRow {
        id: row
        width: root.width
        height: root.height
        label: root.columnsController.titleOf(root.modelData)
        checked: true
        tapAction: root.columnsController.shownColumns.length > 1
                   ? () => root.columnsController.toggleColumn(root.modelData) : null
        leading: Item {
            width: 24
            height: row.height
            Icon {
                id: gripIcon
                anchors.centerIn: parent
                size: 16
                color: AppPalette.textMuted
                text: JournalIcons.grip
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.OpenHandCursor
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }
            DragHandler {
                id: grip
                target: root
                xAxis.enabled: false
                cursorShape: Qt.ClosedHandCursor
                onActiveChanged: {
                    if (active) {
                        root.startIndex = root.index;
                        return;
                    }
                    const target = Math.max(0, Math.min(root.list.count - 1,
                        Math.round(root.y / root.height)));
                    root.y = root.index * root.height;
                    if (target !== root.startIndex)
                        root.columnsController.reorderColumns(root.startIndex, target);
                }
            }
        }
        trailing: [
            StyledText {
                visible: root.storedWidth >= 0
                textStyle: AppTypography.dense
                color: AppPalette.textMuted
                text: JournalTexts.widthValue(root.storedWidth)
            },
            AppIconButton {
                visible: root.storedWidth >= 0
                size: 24
                icon: JournalIcons.autoWidth
                label: JournalTexts.autoWidth
                action: () => root.columnsController.autoWidthColumn(root.modelData)
            }
        ]
    }
    HoverHandler { id: rowHover }
    AppToolTip {
        target: row
        text: row.interactive ? "" : JournalTexts.lastColumn
        hovered: rowHover.hovered
    }
    AppToolTip {
        target: gripIcon
        text: JournalTexts.move
        hovered: grip.active ? false : gripHover.hovered
    }
    HoverHandler { id: gripHover }
}
