import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The column distribution chart, with its tooltip.
Item {
    id: root

    property var items: []
    readonly property alias chart: chart

    signal toggled(int index)

    implicitHeight: 220

    AnalyticsShareChart {
        id: chart
        objectName: "shareChart"
        anchors.fill: parent
        kind: "columns"
        colors: AppPalette
        items: root.items
        onToggled: function (index) { root.toggled(index); }
        Accessible.role: Accessible.Chart
    }

    AnalyticsChartTooltip {
        chart: chart
        lines: chart.tooltipLines
        rect: chart.tooltipRect
    }
}
