import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The analytics route's page: the dashboard of its route-scoped controller.
Item {
    id: root

    property PageNavigator navigator
    readonly property AnalyticsController controller: root.navigator
        ? root.navigator.outletObject("analytics") as AnalyticsController : null

    AnalyticsView {
        anchors.fill: parent
        visible: root.controller !== null
        controller: root.controller
        navigator: root.navigator
    }
}
