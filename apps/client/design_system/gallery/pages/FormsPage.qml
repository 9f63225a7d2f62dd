import QtQuick
import DesignSystem

// Text fields in their states and the value inputs with their texts.
Column {
    id: page

    spacing: 14
    property var cents: 125050
    property var rate: 1250
    property var minutes: 90
    property var day: new Date(2024, 2, 12)

    StyledText { textStyle: AppTypography.heading; text: "Champs" }
    Flow {
        width: page.width
        spacing: 16
        LabeledField {
            width: 240
            label: "Nom"
            AppTextField { hint: "Nom du patient"; accessibleName: "Nom" }
        }
        LabeledField {
            width: 240
            label: "Référence"
            AppTextField { text: "VIR-2024-118"; accessibleName: "Référence" }
        }
        LabeledField {
            width: 240
            label: "Désactivé"
            AppTextField { text: "Lecture seule"; enabled: false; accessibleName: "Désactivé" }
        }
    }
    Flow {
        width: page.width
        spacing: 16
        LabeledField {
            width: 240
            label: "Montant"
            MoneyInput { objectName: "money"; cents: page.cents; accessibleName: "Montant"; onEdited: value => page.cents = value }
        }
        LabeledField {
            width: 240
            label: "Taux"
            PercentInput { value: page.rate; accessibleName: "Taux"; onEdited: value => page.rate = value }
        }
        LabeledField {
            width: 240
            label: "Durée"
            DurationInput { minutes: page.minutes; accessibleName: "Durée"; onEdited: value => page.minutes = value }
        }
    }
    Flow {
        width: page.width
        spacing: 16
        LabeledField {
            width: 240
            label: "Date"
            DateInput { date: page.day; accessibleName: "Date"; onEdited: value => page.day = value }
        }
        LabeledField {
            width: 240
            label: "Date vide"
            DateInput { accessibleName: "Date vide" }
        }
        LabeledField {
            width: 240
            label: "Montant en erreur"
            MoneyInput {
                id: wrong
                accessibleName: "Montant en erreur"
                Component.onCompleted: wrong.type("12,345")
            }
        }
    }
    LabeledField {
        width: 240
        label: "Durée en erreur"
        DurationInput {
            id: wrongDuration
            accessibleName: "Durée en erreur"
            Component.onCompleted: wrongDuration.type("25\u00a0h")
        }
    }
}
