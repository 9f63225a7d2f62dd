import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The selected tab's blocks, top to bottom: notices, KPI rows, chart
// cards and grids of chart cards, as the controller's content lists them.
Column {
    id: root

    property var blocks: []
    property AnalyticsController controller
    property Item view

    spacing: 16

    Repeater {
        model: root.blocks

        Loader {
            id: block

            required property var modelData
            required property int index

            width: root.width
            sourceComponent: modelData.type === "notice" ? notice
                : modelData.type === "kpis" ? kpis
                : modelData.type === "chart" ? chart : grid

            Component {
                id: notice

                AnalyticsProfileNotice {
                    text: block.modelData.text
                    action: block.modelData.action
                    controller: root.controller
                }
            }
            Component {
                id: kpis

                AnalyticsGrid {
                    objectName: "kpiRow"
                    columns: block.modelData.columns
                    equalHeight: true
                    cards: block.modelData.cards
                    delegate: kpiCard
                }
            }
            Component {
                id: chart

                AnalyticsChartCard {
                    card: block.modelData.card
                    controller: root.controller
                }
            }
            Component {
                id: grid

                AnalyticsGrid {
                    objectName: "chartGrid"
                    columns: block.modelData.columns
                    cards: block.modelData.cards
                    delegate: chartCard
                }
            }
        }
    }

    Component {
        id: kpiCard

        AnalyticsKpiCard {
            onOpened: function (link) { if (root.view) root.view.openRoute(link); }
        }
    }
    Component {
        id: chartCard

        AnalyticsChartCard {
            controller: root.controller
        }
    }
}
