import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One ledger line: its cells in a row, 12 apart and 12 from each end; a
// column with a width gives a cell of that width, the flexible ones share
// the rest by their flex. Numeric cells are right-aligned. Borders left,
// right and below.
Rectangle {
    id: root

    // A ledgerColumnView each.
    property var columns: []
    // One per column: a text, or a ledgerCell.
    property var cells: []
    property bool header: false
    property bool strong: false
    // An item to show after the first flexible cell's text (the flags).
    property Component trailing: null
    readonly property real fixedWidth: {
        let sum = 12 * (root.columns.length + 1);
        for (let i = 0; i < root.columns.length; ++i) if (root.columns[i].width >= 0) sum += root.columns[i].width;
        return sum;
    }
    readonly property real flexTotal: {
        let sum = 0;
        for (let i = 0; i < root.columns.length; ++i) if (root.columns[i].width < 0) sum += root.columns[i].flex;
        return Math.max(1, sum);
    }

    implicitHeight: root.header ? 36 : 40
    color: root.header ? AppPalette.surfaceMuted : AppPalette.surface

    Row {
        x: 12
        height: parent.height
        spacing: 12
        Repeater {
            model: root.columns
            delegate: Item {
                id: slot
                required property ledgerColumnView modelData
                required property int index
                readonly property var cell: root.cells[index]
                readonly property string text: cell === undefined || cell === null ? ""
                                               : (typeof cell === "string" ? cell : cell.text)
                width: modelData.width >= 0 ? modelData.width
                                            : Math.max(0, (root.width - root.fixedWidth) * modelData.flex / root.flexTotal)
                height: parent.height
                Row {
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    StyledText {
                        id: label
                        width: Math.min(implicitWidth, slot.width - (extra.item ? extra.item.width + 4 : 0))
                        anchors.verticalCenter: parent.verticalCenter
                        x: slot.modelData.numeric ? slot.width - width : 0
                        horizontalAlignment: slot.modelData.numeric ? Text.AlignRight : Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textStyle: root.header ? AppTypography.caps
                                   : slot.modelData.numeric ? AppTypography.numeric : AppTypography.dense
                        weight: (root.strong || (slot.cell && slot.cell.strong)) ? 600 : textStyle.weight
                        color: root.header ? AppPalette.textSecondary
                               : (slot.cell && slot.cell.muted) ? AppPalette.textMuted : AppPalette.text
                        text: root.header ? slot.text.toUpperCase() : slot.text
                    }
                    Loader {
                        id: extra
                        active: !root.header && slot.modelData.width < 0 && slot.index === 1 && root.trailing !== null
                        sourceComponent: root.trailing
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
    Rectangle { width: ZoomScale.hairline; height: parent.height; color: AppPalette.border }
    Rectangle { x: parent.width - width; width: ZoomScale.hairline; height: parent.height; color: AppPalette.border }
    Rectangle {
        y: parent.height - height
        width: parent.width
        height: root.header ? 1.5 : ZoomScale.hairline
        color: root.header ? AppPalette.rule : AppPalette.border
    }
}
