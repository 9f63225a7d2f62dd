import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One simulated act in billing order: the editor's billed-act tile (its
// code opens the act's sheet; "Complément" for a complementary act), and
// under it the line's calculation and the acts often billed with it.
// `line` is a row of SimulationPanelModel.lines; every choice goes to the
// act's index in the simulation.
BilledActTile {
    id: root

    property var line: null
    property SimulationPanelModel model: null
    property var openAct: null

    objectName: "simulationActLine"
    Binding on view {
        when: root.line !== null
        value: root.line ? root.line.view : undefined
    }
    // The tile's code link is a property named like a handler: set from
    // script.
    Component.onCompleted: root["onCode"] = function () { if (root.openAct && root.line) root.openAct(root.line.code); }
    badge: root.line && root.line.badge !== "" ? complementBadge : null
    footer: footerOf

    onToggleModifier: letter => root.model.toggleModifier(root.line.index, letter)
    onActivityPicked: value => root.model.setActivity(root.line.index, value === undefined ? null : value)
    onPhasePicked: value => root.model.setPhase(root.line.index, value === undefined ? null : value)
    onAssociationPicked: value => root.model.setAssociation(root.line.index, value === undefined ? null : value)
    onSidePicked: value => root.model.setSide(root.line.index, value === undefined ? null : value)
    onRemoveRequested: root.model.removeAt(root.line.index)

    Component {
        id: complementBadge
        AppBadge {
            label: root.line ? root.line.badge : ""
            tone: "neutral"
        }
    }
    Component {
        id: footerOf
        Column {
            width: root.width - 16
            topPadding: 6
            spacing: 6
            PriceBreakdown {
                x: 82
                width: parent.width - 82 - 8
                breakdown: root.line ? root.line.breakdown : ({})
            }
            SuggestionChips {
                visible: root.line && root.line.suggestions.length > 0
                width: parent.width
                suggestions: root.line ? root.line.suggestions : []
                onAdd: s => root.model.acceptSuggestion(s.code, s.label)
                onDismiss: s => root.model.dismissSuggestion(s.code)
            }
        }
    }
}
