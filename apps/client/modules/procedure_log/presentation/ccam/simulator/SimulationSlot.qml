import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The simulation panel's place on the CCAM page, docked or laid over it;
// the close button only when it lies over the page.
Item {
    id: root

    property SimulationController simulation: null
    property SimulationPanelModel panel: null
    property var openAct: null
    property var closeAction: null

    objectName: "simulationSlot"

    SimulationPanel {
        anchors.fill: parent
        model: root.panel
        openAct: root.openAct
        closeAction: root.closeAction
    }
}
