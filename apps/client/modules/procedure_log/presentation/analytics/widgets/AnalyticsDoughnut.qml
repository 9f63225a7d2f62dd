import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The doughnut at the left and its legend list beside it: one row per
// item (also at 0), a swatch in the item's colour, the label and its
// description; the list scrolls when too long.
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
        kind: "doughnut"
        colors: AppPalette
        items: root.items
        onToggled: function (index) { root.toggled(index); }
        Accessible.role: Accessible.Chart
    }

    ListView {
        id: legend
        objectName: "doughnutLegend"
        x: chart.legendLeft
        width: Math.max(0, root.width - x)
        height: Math.min(root.height, contentHeight)
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: root.items

        delegate: Rectangle {
            id: row

            required property analyticsShareItem modelData
            required property int index

            width: legend.width
            height: 28
            radius: 4
            color: modelData.selected ? AppPalette.primarySoft : (rowArea.hovered && modelData.selectable ? AppPalette.hover : "transparent")

            Rectangle {
                id: swatch
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 1
                color: AppPalette.blend >= 0 ? chart.colorOf(row.index) : "transparent"
            }
            StyledText {
                anchors.left: swatch.right
                anchors.leftMargin: 8
                anchors.right: description.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.dense
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.modelData.label
            }
            StyledText {
                id: description
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.numeric
                pixelSize: 12
                color: AppPalette.textSecondary
                text: row.modelData.description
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
