import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A titled chart card: its chart by kind, or the empty text at the same
// height; the legend 12 px under the body when the card is not empty.
AppCard {
    id: root

    property var card: ({})
    property AnalyticsController controller
    readonly property bool fixedHeight: root.card.height > 0
    readonly property string kind: root.card.kind || ""

    function toggle(item) {
        if (item && item.filter) root.controller.toggleFilterValue(item.filter);
    }

    title: root.card.title || ""
    subtitle: root.card.subtitle || ""
    objectName: "chartCard_" + root.kind

    Column {
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: root.fixedHeight ? root.card.height : (root.card.empty ? 80 : body.implicitHeight)

            StyledText {
                visible: !!root.card.empty
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.note
                text: root.card.emptyLabel || ""
            }

            Loader {
                id: body

                readonly property real implicitHeight: item ? item.implicitHeight : 0

                anchors.fill: root.fixedHeight ? parent : undefined
                width: parent.width
                visible: !root.card.empty
                active: !root.card.empty
                sourceComponent: root.kind === "volume" || root.kind === "overFee" || root.kind === "revenue"
                    ? series : root.kind === "bars" ? bars
                    : root.kind === "doughnut" ? doughnut : root.kind === "columns" ? columns : stacked
            }
        }

        AnalyticsLegend {
            width: parent.width
            visible: !root.card.empty && (root.card.legend || []).length > 0
            items: root.card.legend || []
        }
    }

    Component {
        id: series

        AnalyticsSeriesView {
            width: body.width
            card: root.card
        }
    }
    Component {
        id: bars

        AnalyticsRankedBars {
            width: body.width
            items: root.card.items || []
            labelWidth: root.card.labelWidth || 170
            valueWidth: root.card.valueWidth || 36
            onToggled: function (index) { root.toggle(root.card.items[index]); }
        }
    }
    Component {
        id: doughnut

        AnalyticsDoughnut {
            width: body.width
            items: root.card.items || []
            onToggled: function (index) { root.toggle(root.card.items[index]); }
        }
    }
    Component {
        id: columns

        AnalyticsColumns {
            width: body.width
            items: root.card.items || []
            onToggled: function (index) { root.toggle(root.card.items[index]); }
        }
    }
    Component {
        id: stacked

        AnalyticsStackedBar {
            width: body.width
            items: root.card.items || []
            onToggled: function (index) { root.toggle(root.card.items[index]); }
        }
    }
}
