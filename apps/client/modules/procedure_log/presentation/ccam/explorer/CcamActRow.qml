import QtQuick
import DesignSystem
import OrvaneProcedureLog

// An act of the explorer's list: its code in a fixed column, its label,
// SimulationTexts.complement for a complementary act, its price when the core gives one
// and the simulation toggle; a tap opens its sheet.
ListRow {
    id: root

    property bool complementary: false
    property string amount
    property bool inSimulation: false
    property var openAction: null
    property var toggleAction: null

    objectName: "actRow"
    codeWidth: 72
    dense: true
    tapAction: function () { if (root.openAction) root.openAction(root.code); }

    detail: AppBadge {
        visible: root.complementary
        label: SimulationTexts.complement
        tone: "neutral"
    }
    trailing: Row {
        spacing: 8
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            textStyle: AppTypography.numeric
            text: root.amount
        }
        SimulationToggle {
            inSimulation: root.inSimulation
            toggleAction: function () { if (root.toggleAction) root.toggleAction(root.code); }
        }
    }
}
