import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Acts often billed with this one, proposed under its tile: one chip per
// suggestion ("code — label"), left out of Tab; pressing adds it, its
// cross ("Non réalisé") dismisses it. `suggestions` is [{ code, label }].
LabeledField {
    id: root

    property var suggestions: []

    signal add(var suggestion)
    signal dismiss(var suggestion)

    dense: true
    label: BillingTexts.alsoPerformed

    Flow {
        width: root.width - 8
        spacing: 6
        Repeater {
            model: root.suggestions
            AppChip {
                id: chip
                required property var modelData
                label: chip.modelData.code + " \u2014 " + chip.modelData.label
                icon: AppIcons.add
                tone: "neutral"
                focusable: false
                removeLabel: BillingTexts.notPerformed
                removeAction: function () { root.dismiss(chip.modelData); }
                onTapped: root.add(chip.modelData)
                HoverHandler { id: chipHover }
                AppToolTip {
                    target: chip
                    text: chip.modelData.label + "\n" + BillingTexts.suggestionHint
                    hovered: chipHover.hovered
                }
            }
        }
    }
}
