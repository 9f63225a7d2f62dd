import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A related act: its code in a fixed column and its label, with the
// simulation toggle; a tap opens its sheet.
ListRow {
    id: root

    property relatedAct act
    property bool inSimulation: false
    property var openAction: null
    property var toggleAction: null

    objectName: "relatedActRow"
    code: root.act.code || ""
    title: root.act.label || ""
    dense: true
    inset: true
    tapAction: function () { if (root.openAction) root.openAction(root.act.code); }
    trailing: SimulationToggle {
        inSimulation: root.inSimulation
        toggleAction: function () { if (root.toggleAction) root.toggleAction(root.act.code); }
    }
}
