import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The dashboard: header, active filters, tabs, and the selected tab's
// cards, in one vertical scroll on the canvas. Everything is read from the
// controller again on each of its notifications.
Rectangle {
    id: root

    property AnalyticsController controller
    property PageNavigator navigator
    readonly property real margin: root.width >= 700 ? 24 : 16
    readonly property bool compact: root.width < 900
    readonly property real contentWidth: Math.max(0, root.width - 2 * root.margin)
    readonly property var content: root.controller && root.controller.revision >= 0
        && root.controller.hasReport ? root.controller.content(root.contentWidth) : ({})

    function openRoute(path) {
        if (root.navigator) root.navigator.go(path);
    }

    color: AppPalette.canvas

    Flickable {
        id: scroll

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + 1, column.height + 2 * root.margin)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column

            x: root.margin
            y: root.margin
            width: root.contentWidth
            spacing: 16

            AnalyticsHeader {
                width: parent.width
                controller: root.controller
                compact: root.compact
            }

            AnalyticsFilterBar {
                width: parent.width
                controller: root.controller
                visible: root.controller && root.controller.filterChips.length > 0
            }

            AppTabBar {
                objectName: "analyticsTabs"
                width: parent.width
                tabs: root.controller ? root.controller.tabs : []
                selected: root.controller ? root.controller.section : 0
                semanticLabel: root.controller ? root.controller.labels.tabs : ""
                selectAction: function (value) { root.controller.chooseSection(value); }
            }

            Item {
                width: parent.width
                height: Math.max(240, root.height - y - 2 * root.margin)
                visible: root.controller && (root.controller.loading || !root.controller.hasReport)

                AppSpinner {
                    anchors.centerIn: parent
                    visible: root.controller && root.controller.loading
                }

                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 420)
                    spacing: 8
                    visible: root.controller && !root.controller.loading && !root.controller.hasReport

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 40
                        text: AppIcons.info
                        color: AppPalette.textMuted
                    }
                    StyledText {
                        objectName: "analyticsEmptyText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textStyle: AppTypography.note
                        text: root.controller ? (root.controller.errorText !== ""
                              ? root.controller.errorText : root.controller.labels.noData) : ""
                    }
                }
            }

            AnalyticsBlocks {
                width: parent.width
                visible: root.controller && !root.controller.loading && root.controller.hasReport
                blocks: root.content.blocks || []
                controller: root.controller
                view: root
            }
        }
    }
}
