import QtQuick
import DesignSystem
import OrvaneProcedureLog

// An act of the explorer's list: its code in a fixed column, its label,
// "Complément" for a complementary act, its price when the core gives one
// and the simulation toggle; a tap opens its sheet.
ListRow {
    id: root

    property var act: ({})
    property bool inSimulation: false
    property var openAction: null
    property var toggleAction: null

    objectName: "actRow"
    code: root.act.code || ""
    codeWidth: 72
    title: root.act.label || ""
    dense: true
    selected: root.act.selected === true
    tapAction: function () { if (root.openAction) root.openAction(root.act.code); }

    detail: AppBadge {
        visible: root.act.complementary === true
        label: "Complément"
        tone: "neutral"
    }
    trailing: Row {
        spacing: 8
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            textStyle: AppTypography.numeric
            text: root.act.amount || ""
        }
        SimulationToggle {
            inSimulation: root.inSimulation
            toggleAction: function () { if (root.toggleAction) root.toggleAction(root.act.code); }
        }
    }
}
