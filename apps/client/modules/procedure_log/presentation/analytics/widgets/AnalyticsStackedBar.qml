import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The stacked share bar and, 14 px under it, its legend: one entry per
// item (also at 0), each a swatch, the label and its description.
Column {
    id: root

    property var items: []
    readonly property alias chart: chart

    signal toggled(int index)

    spacing: 14

    AnalyticsShareChart {
        id: chart
        objectName: "shareChart"
        width: root.width
        height: 28
        kind: "stacked"
        colors: AppPalette
        items: root.items
        onToggled: function (index) { root.toggled(index); }
        Accessible.role: Accessible.Chart
    }

    Flow {
        width: root.width
        spacing: 8

        Repeater {
            model: root.items

            Rectangle {
                id: entry

                required property analyticsShareItem modelData
                required property int index

                width: entryRow.width + 8
                height: 22
                radius: 4
                color: modelData.selected ? AppPalette.primarySoft : (entryArea.hovered && modelData.selectable ? AppPalette.hover : "transparent")

                Row {
                    id: entryRow
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 1
                        color: AnalyticsColors.of(entry.modelData.color)
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.caption
                        text: entry.modelData.label + " · " + entry.modelData.description
                    }
                }
                PressableArea {
                    id: entryArea
                    anchors.fill: parent
                    enabled: entry.modelData.selectable
                    accessibleName: entry.modelData.label + ", " + entry.modelData.description
                    onActivated: root.toggled(entry.index)
                }
            }
        }
    }

    AnalyticsChartTooltip {
        chart: chart
        lines: chart.tooltipLines
        rect: chart.tooltipRect
    }
}
