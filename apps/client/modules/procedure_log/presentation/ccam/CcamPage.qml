import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The route "/procedures/ccam": the CCAM explorer of this visit, opened on
// the route's act when it names one.
Rectangle {
    id: root

    property PageNavigator navigator
    readonly property CcamPageModel model: root.navigator ? root.navigator.outletObject("ccamPage") : null
    readonly property SimulationController simulation: root.model ? root.model.simulation : null
    readonly property SimulationPanelModel panel: root.navigator ? root.navigator.outletObject("simulationPanel") : null

    objectName: "ccamPage"
    color: AppPalette.canvas

    // "Créer une intervention": the draft waits in the journal's inbox.
    Connections {
        target: root.panel
        function onProcedureReady() { if (root.navigator) root.navigator.go("/procedures"); }
    }

    CcamView {
        anchors.fill: parent
        model: root.model
        simulation: root.simulation
        panel: root.panel
        act: root.model ? root.model.routeAct : ""
    }
}
