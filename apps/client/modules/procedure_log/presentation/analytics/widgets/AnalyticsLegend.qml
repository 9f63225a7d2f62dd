import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A chart card's legend, wrapped: a box, or a line for a series drawn as a
// line, and the label in caption style.
Flow {
    id: root

    property var items: []

    spacing: 16

    Repeater {
        model: root.items

        Row {
            required property analyticsLegendEntry modelData
            spacing: 6
            height: 18

            Item {
                width: 14
                height: parent.height
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: modelData.line ? 2 : 10
                    radius: modelData.line ? 0 : 1
                    color: AnalyticsColors.of(modelData.color)
                }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.caption
                text: modelData.label
            }
        }
    }
}
