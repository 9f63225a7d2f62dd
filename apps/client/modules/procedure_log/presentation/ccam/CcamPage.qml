import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The route "/procedures/ccam": the CCAM explorer of this visit, opened on
// the route's act when it names one.
Rectangle {
    id: root

    property QtObject navigator
    readonly property var model: root.navigator ? root.navigator.outletObject("ccamPage") : null
    readonly property var simulation: root.model ? root.model.simulation : null

    objectName: "ccamPage"
    color: AppPalette.canvas

    CcamView {
        anchors.fill: parent
        model: root.model
        simulation: root.simulation
        act: root.model ? root.model.routeAct : ""
    }
}
