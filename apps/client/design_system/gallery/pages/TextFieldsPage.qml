import QtQuick
import DesignSystem

// Bound text fields (one line, several lines, with the caller's error),
// field rows wide and narrow, search fields and password fields in their
// states.
Row {
    id: page

    spacing: 24
    property string surname: "Martin"
    property string firstName: "Claire"
    property string note: "Patient revu à J+15, cicatrice propre. Reprise du travail prévue début avril."
    property string reference: "VIR-2024-118-COMPLÉMENT-DE-RÈGLEMENT"
    property bool secretShown: true

    Column {
        width: 440
        spacing: 14

        StyledText { textStyle: AppTypography.heading; text: "Champs liés" }
        FieldRow {
            width: 440
            LabeledField {
                label: "Nom"
                BoundTextField { value: page.surname; accessibleName: "Nom"; capitalization: "words"; onEdited: text => page.surname = text }
            }
            LabeledField {
                label: "Prénom"
                BoundTextField { value: page.firstName; accessibleName: "Prénom"; capitalization: "words"; onEdited: text => page.firstName = text }
            }
        }
        FieldRow {
            width: 300
            LabeledField {
                label: "Nom (étroit)"
                BoundTextField { value: page.surname; accessibleName: "Nom (étroit)"; hint: "Nom de naissance" }
            }
            LabeledField {
                label: "Prénom (étroit)"
                BoundTextField { hint: "Prénom usuel"; accessibleName: "Prénom (étroit)" }
            }
        }
        LabeledField {
            width: 440
            label: "Notes"
            BoundTextField {
                value: page.note
                accessibleName: "Notes"
                minLines: 3
                maxLines: 5
                onEdited: text => page.note = text
            }
        }
        LabeledField {
            width: 440
            label: "Référence du paiement"
            BoundTextField {
                value: page.reference
                accessibleName: "Référence du paiement"
                errorText: "80\u00a0caractères au plus."
            }
        }
        LabeledField {
            dense: true
            label: "Délai (dense)"
            hint: "jours après l’intervention"
            BoundTextField { width: 90; value: "30"; accessibleName: "Délai" }
        }
    }

    Column {
        width: 300
        spacing: 14

        StyledText { textStyle: AppTypography.heading; text: "Recherche et secrets" }
        SearchField { width: 300; hint: "Rechercher un acte"; accessibleName: "Rechercher un acte" }
        SearchField {
            width: 300
            hint: "Rechercher un acte"
            accessibleName: "Rechercher (rempli)"
            text: "genou"
            clearLabel: "Effacer la recherche"
            clearAction: () => {}
        }
        SearchField { width: 300; icon: AppIcons.add; hint: "Ajouter une pathologie"; accessibleName: "Ajouter une pathologie" }
        PasswordField { width: 300; label: "Phrase secrète" }
        PasswordField {
            width: 300
            label: "Mot de passe"
            text: "correct horse"
            supportingText: "Au moins 12\u00a0caractères."
            toggleVisibilityAction: () => {}
        }
        PasswordField {
            width: 300
            label: "Nouveau mot de passe"
            text: "correct horse"
            textVisible: page.secretShown
            autofillHint: "newPassword"
            toggleVisibilityAction: () => page.secretShown = !page.secretShown
        }
        PasswordField {
            width: 300
            label: "Confirmation"
            text: "correct"
            errorText: "Les deux mots de passe diffèrent."
            toggleVisibilityAction: () => {}
        }
    }
}
