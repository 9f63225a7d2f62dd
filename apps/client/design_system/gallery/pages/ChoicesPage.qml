import QtQuick
import DesignSystem

// Letter chips (one group focused), colour swatches, check box tiles and
// selected-value rows with and without a choice, wide and narrow.
Column {
    id: page

    spacing: 14
    property var modifiers: ["F", "U"]
    property var hue: "teal"
    property bool night: true
    property var side: "left"
    readonly property var hueNames: ["Bleu", "Sarcelle", "Vert", "Ambre", "Orange", "Rouge", "Rose", "Violet", "Gris"]
    readonly property var hueValues: ["blue", "teal", "green", "amber", "orange", "red", "pink", "purple", "gray"]

    Timer {
        running: true
        interval: 0
        onTriggered: focusedChips.forceActiveFocus(Qt.TabFocusReason)
    }

    StyledText { textStyle: AppTypography.heading; text: "Lettres" }
    Row {
        spacing: 32
        ToggleChips {
            id: focusedChips
            label: "Modificateurs"
            cursor: 1
            options: [{ letter: "F", label: "Férié" }, { letter: "P", label: "Permanence" },
                      { letter: "U", label: "Urgence" }, { letter: "S", label: "Soins" }]
            selected: page.modifiers
        }
        ToggleChips {
            label: "Sans sélection"
            options: [{ letter: "A", label: "Astreinte" }, { letter: "N", label: "Nuit" }]
            selected: []
        }
    }

    StyledText { textStyle: AppTypography.heading; text: "Couleurs" }
    SwatchPicker {
        width: 420
        label: "Couleur"
        value: page.hue
        options: page.hueValues.map((v, i) => ({ value: v, color: AppPalette.tagHues[i], label: page.hueNames[i] }))
        onPicked: value => page.hue = value
    }

    StyledText { textStyle: AppTypography.heading; text: "Cases en tuile" }
    Row {
        spacing: 16
        AppCheckboxTile {
            width: 260
            title: "Intervention de nuit"
            hint: "Entre 20 h et 8 h, majoration appliquée."
            value: page.night
            onToggled: value => page.night = value
        }
        AppCheckboxTile { width: 260; title: "Urgence"; hint: "Non cochée."; value: false }
        AppCheckboxTile { width: 260; title: "Indisponible"; hint: "Sans action."; value: true; interactive: false }
    }

    StyledText { textStyle: AppTypography.heading; text: "Valeur choisie" }
    SelectedValueRow {
        width: 520
        label: "Arthroscopie du genou"
        clearAction: () => {}
        choice: SegmentedChoice {
            label: "Côté"
            options: [{ value: "left", label: "Gauche" }, { value: "right", label: "Droit" }]
            value: page.side
            onPicked: value => page.side = value
        }
    }
    SelectedValueRow {
        width: 360
        label: "Prothèse totale de hanche avec reconstruction acétabulaire"
        clearAction: () => {}
        choice: SegmentedChoice {
            label: "Côté (étroit)"
            options: [{ value: "left", label: "Gauche" }, { value: "right", label: "Droit" }]
            value: "right"
        }
    }
    SelectedValueRow { width: 360; label: "Chirurgie de la main"; clearAction: () => {} }
}
