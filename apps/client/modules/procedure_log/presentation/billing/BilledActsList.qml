import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The procedure's billed acts in billing order, one tile per act with a
// rule between them, each wired by its stored position to the card's
// state; suggestions show under their act.
InsetPanel {
    id: root

    property BillingCardModel model: null

    padding: 0
    divided: true

    Repeater {
        model: root.model ? root.model.rows : []
        BilledActTile {
            id: tile
            required property billedActRow modelData
            view: tile.modelData.view
            onToggleModifier: letter => root.model.toggleModifier(tile.modelData.position, letter)
            onActivityPicked: value => root.model.setActivity(tile.modelData.position, value === undefined ? null : value)
            onPhasePicked: value => root.model.setPhase(tile.modelData.position, value === undefined ? null : value)
            onAssociationPicked: value => root.model.setAssociation(tile.modelData.position, value === undefined ? null : value)
            onSidePicked: value => root.model.setSide(tile.modelData.position, value === undefined ? null : value)
            onRemoveRequested: root.model.removeActAt(tile.modelData.position)
            footer: tile.modelData.suggestions.length > 0 ? suggestionsOf : null
            Component {
                id: suggestionsOf
                SuggestionChips {
                    width: tile.width - 16
                    suggestions: tile.modelData.suggestions
                    onAdd: s => root.model.addSuggestion(s.code, s.label)
                    onDismiss: s => root.model.dismissSuggestion(s.code)
                }
            }
        }
    }
}
