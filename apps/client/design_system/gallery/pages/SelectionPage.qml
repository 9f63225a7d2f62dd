import QtQuick
import DesignSystem

// Chips, check boxes, switches and segmented choices.
Column {
    id: page

    spacing: 14
    property bool agreed: true
    property bool paid: false
    property var side: "left"
    property var kind: undefined

    StyledText { textStyle: AppTypography.heading; text: "Puces" }
    Flow {
        width: page.width
        spacing: 8
        AppChip { label: "Toutes"; count: 3; selected: true }
        AppChip { label: "Suivi manquant"; count: 2; tone: "warning"; icon: AppIcons.warning }
        AppChip { label: "Genou"; swatch: AppPalette.tagHues[0] }
        AppChip { label: "Ce mois-ci"; removeAction: function () {}; removeLabel: "Retirer" }
        AppChip { label: "Sélection avec point"; selected: true; swatch: AppPalette.tagHues[2] }
    }

    StyledText { textStyle: AppTypography.heading; text: "Cases et interrupteurs" }
    Row {
        spacing: 24
        AppCheckbox { label: "Accord du patient"; value: page.agreed; onToggled: value => page.agreed = value }
        AppCheckbox { label: "Non coché"; value: false }
        CheckboxIndicator { checked: true; active: false }
        CheckboxIndicator { checked: false; active: false }
    }
    AppSwitchRow {
        width: 420
        label: "Marquer comme payé"
        hint: "Le règlement sera daté d’aujourd’hui."
        value: page.paid
        onToggled: value => page.paid = value
    }
    AppSwitchRow { width: 420; label: "Activé"; value: true }
    AppSwitchRow { width: 420; label: "Indisponible"; value: true; interactive: false }

    StyledText { textStyle: AppTypography.heading; text: "Choix segmentés" }
    SegmentedChoice {
        label: "Côté"
        options: [{ value: "left", label: "Gauche" }, { value: "right", label: "Droit" }]
        value: page.side
        onPicked: value => page.side = value
    }
    SegmentedChoice {
        availableWidth: 300
        label: "Type de règlement"
        options: [{ value: "cash", label: "Espèces" }, { value: "cheque", label: "Chèque" },
                  { value: "card", label: "Carte bancaire" }, { value: "transfer", label: "Virement" }]
        value: page.kind
        onPicked: value => page.kind = value
    }
    SegmentedChoice {
        availableWidth: 240
        label: "Étroit"
        expand: true
        options: [{ value: 1, label: "Un" }, { value: 2, label: "Deux" }, { value: 3, label: "Trois" },
                  { value: 4, label: "Quatre" }]
        value: 2
    }
}
