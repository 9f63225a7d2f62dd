import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The button that puts an act in the simulation or takes it out: a plus
// out of it, a check in the highlight colour in it.
AppIconButton {
    id: root

    property bool inSimulation: false
    property var toggleAction: null

    objectName: "simulationToggle"
    icon: root.inSimulation ? AppIcons.check : AppIcons.add
    label: root.inSimulation ? SimulationTexts.removeFromSimulation : SimulationTexts.addToSimulation
    color: root.inSimulation ? AppPalette.primary : "transparent"
    focusable: false
    action: root.toggleAction
}
