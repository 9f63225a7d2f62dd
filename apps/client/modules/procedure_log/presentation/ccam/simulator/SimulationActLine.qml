import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One simulated act in billing order: the editor's billed-act tile (its
// code opens the act's sheet; "Complément" for a complementary act), and
// under it the line's calculation and the acts often billed with it.
// `line` is a row of SimulationPanelModel.lines (an empty line shows no
// tile); every choice goes to the act's index in the simulation.
BilledActTile {
    id: root

    property simulationLineRow line
    property SimulationPanelModel model: null
    property var openAct: null

    objectName: "simulationActLine"
    view: root.line.view
    // The tile's code link is a property named like a handler: set from
    // script.
    Component.onCompleted: root["onCode"] = function () { if (root.openAct) root.openAct(root.line.code); }
    badge: root.line.badge !== "" ? complementBadge : null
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
            label: root.line.badge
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
                breakdown: root.line.breakdown
            }
            SuggestionChips {
                visible: root.line.suggestions.length > 0
                width: parent.width
                suggestions: root.line.suggestions
                onAdd: s => root.model.acceptSuggestion(s.code, s.label)
                onDismiss: s => root.model.dismissSuggestion(s.code)
            }
        }
    }
}
