import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The route "/procedures/catalogs": the catalogs page of this visit.
Rectangle {
    id: root

    property PageNavigator navigator
    readonly property CatalogsController controller: root.navigator ? root.navigator.outletObject("catalogs") : null

    objectName: "catalogsPage"
    color: AppPalette.canvas

    CatalogsView {
        anchors.fill: parent
        controller: root.controller
        navigator: root.navigator
    }
}
