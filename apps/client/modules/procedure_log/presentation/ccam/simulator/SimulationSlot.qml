import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The simulation panel's place on the CCAM page: its header, with the
// number of simulated acts and, when the panel lies over the page, its
// close button.
Rectangle {
    id: root

    property var simulation: null
    property var closeAction: null

    objectName: "simulationSlot"
    color: AppPalette.surface

    PanelHeader {
        width: parent.width
        title: "Simulation"
        count: root.simulation ? root.simulation.count : 0
        closeAction: root.closeAction
    }
}
