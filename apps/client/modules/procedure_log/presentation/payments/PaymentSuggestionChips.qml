import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The amounts the core proposes to record ("Dépassement · 120 €", "Solde ·
// …"), one chip each, left out of Tab. `suggestions` is a
// paymentSummaryView's suggestions; `onPick` receives the index.
LabeledField {
    id: root

    property var suggestions: []
    property var onPick: null

    dense: true
    label: PaymentTexts.suggested

    Flow {
        width: root.width
        spacing: 6
        Repeater {
            model: root.suggestions
            AppChip {
                required property var modelData
                required property int index
                label: modelData.label
                icon: AppIcons.add
                focusable: false
                onTapped: if (root.onPick) root.onPick(index)
            }
        }
    }
}
