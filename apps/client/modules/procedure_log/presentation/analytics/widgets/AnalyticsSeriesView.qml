import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A time-series chart of the section content, with its tooltip.
Item {
    id: root

    property var card: ({})
    readonly property alias chart: chart

    implicitHeight: 260

    AnalyticsSeriesChart {
        id: chart
        objectName: "seriesChart"
        anchors.fill: parent
        colors: AppPalette
        kind: root.card.kind || "volume"
        points: root.card.points || []
        comparison: !!root.card.comparison
        ccamColor: root.card.ccamColor || ""
        ccamLabel: root.card.ccamLabel || ""
        overFeeLabel: root.card.overFeeLabel || ""
        Accessible.role: Accessible.Chart
        Accessible.name: root.card.title || ""
    }

    AnalyticsChartTooltip {
        chart: chart
        lines: chart.tooltipLines
        rect: chart.tooltipRect
    }
}
