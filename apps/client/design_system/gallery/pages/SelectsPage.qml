import QtQuick
import DesignSystem

// The drop-down select, and search selects: one with its chips, one with
// the caller's rows, and one focused with its option panel open.
Item {
    id: page

    property var reason: "ED"
    readonly property var acts: [
        { id: "a1", label: "Arthroscopie du genou", code: "NFFC004", secondary: "Chirurgie du genou", trailing: "208,35 €", section: "Genou" },
        { id: "a2", label: "Prothèse totale de genou", code: "NEKA020", trailing: "553,06 €", section: "Genou" },
        { id: "a3", label: "Ostéotomie tibiale", code: "NDPA008", section: "Os" },
        { id: "a4", label: "Arthrodèse de cheville", section: "Os" }
    ]
    readonly property var tags: [
        { id: "t1", label: "Urgence", color: "#c2410c" },
        { id: "t2", label: "Ambulatoire", color: "#15803d" },
        { id: "t3", label: "Reprise", color: "#1d4ed8" }
    ]
    property var chosenTags: [page.tags[0], page.tags[2]]

    Timer {
        running: true
        interval: 0
        onTriggered: {
            open.field.input.forceActiveFocus();
            open.field.input.text = "art";
            open.listOpen = true;
        }
    }

    Column {
        width: 300
        spacing: 14
        StyledText { textStyle: AppTypography.heading; text: "Listes" }
        LabeledField {
            width: 300
            label: "Motif du dépassement"
            AppSelect {
                hint: "Choisir un motif"
                accessibleName: "Motif du dépassement"
                value: page.reason
                items: [
                    { value: "ED", label: "Exigence particulière du patient" },
                    { value: "DE", label: "Dépassement exceptionnel" }
                ]
                onEdited: value => page.reason = value
            }
        }
        LabeledField {
            width: 300
            label: "Motif vide"
            AppSelect {
                hint: "Choisir un motif"
                accessibleName: "Motif vide"
                items: [{ value: "ED", label: "Exigence particulière du patient" }]
            }
        }
        LabeledField {
            width: 300
            label: "Étiquettes"
            SearchSelect {
                width: 300
                multiple: true
                options: page.tags
                selected: page.chosenTags
                suggestions: [page.tags[1]]
                hint: "Rechercher ou ajouter…"
                removeLabel: "Effacer"
                accessibleName: "Étiquettes"
                onEdited: ids => page.chosenTags = page.tags.filter(t => ids.indexOf(t.id) >= 0)
            }
        }
    }

    Column {
        x: 340
        width: 320
        spacing: 14
        StyledText { textStyle: AppTypography.heading; text: "Recherche" }
        LabeledField {
            width: 320
            label: "Actes"
            SearchSelect {
                id: open
                objectName: "openSelect"
                width: 320
                options: page.acts
                hint: "Rechercher ou ajouter…"
                removeLabel: "Effacer"
                accessibleName: "Actes"
                createAction: text => Promise.resolve(null)
                createLabel: text => "Ajouter « " + text + " »"
            }
        }
    }
}
