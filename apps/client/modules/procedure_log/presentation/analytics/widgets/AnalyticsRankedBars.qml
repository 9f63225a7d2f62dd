import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Ranked bars: one row per item, the label, a bar as long as its value
// over the largest one, and the value; a selected row has the primary-soft
// background. Rows keep their natural height.
Column {
    id: root

    property var items: []
    property real labelWidth: 170
    property real valueWidth: 36
    readonly property var lengths: AnalyticsGeometry.rankedBarLengths(root.width, root.labelWidth,
        root.valueWidth, root.items.map(function (item) { return item.count; }))

    signal toggled(int index)

    spacing: 2

    Repeater {
        model: root.items

        Rectangle {
            id: row

            required property analyticsShareItem modelData
            required property int index

            objectName: "rankedRow" + index
            width: root.width
            height: 26
            radius: 4
            color: modelData.selected ? AppPalette.primarySoft : (rowArea.hovered && modelData.selectable ? AppPalette.hover : "transparent")

            StyledText {
                x: 0
                width: root.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.dense
                elide: Text.ElideRight
                maximumLineCount: 1
                italic: row.modelData.muted
                color: row.modelData.muted ? AppPalette.textMuted : AppPalette.text
                text: row.modelData.label
            }
            Rectangle {
                objectName: "rankedBar"
                x: root.labelWidth + 8
                anchors.verticalCenter: parent.verticalCenter
                height: 14
                radius: 1
                width: root.lengths[row.index] || 0
                color: row.modelData.muted ? AppPalette.borderStrong
                    : row.modelData.color ? AnalyticsColors.of(row.modelData.color) : AppPalette.primary
                Behavior on width {
                    NumberAnimation { duration: AppMotion.duration(250); easing: AppMotion.standardCurve }
                }
            }
            StyledText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: root.valueWidth
                horizontalAlignment: Text.AlignRight
                textStyle: AppTypography.numeric
                pixelSize: 13
                text: row.modelData.valueText ? row.modelData.valueText : String(row.modelData.count)
            }
            PressableArea {
                id: rowArea
                anchors.fill: parent
                enabled: row.modelData.selectable
                accessibleName: row.modelData.label + ", " + row.modelData.description
                onActivated: root.toggled(row.index)
            }
            AppToolTip {
                target: row
                text: row.modelData.description
                hovered: rowArea.hovered
            }
        }
    }
}
