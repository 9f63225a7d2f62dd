import QtQuick
import DesignSystem

// A modal dialog open over a page.
Item {
    id: page

    // Once the overlay host and the page are in place.
    Timer {
        running: true
        interval: 0
        onTriggered: dialog.open()
    }

    Column {
        spacing: 12
        StyledText { textStyle: AppTypography.display; text: "Journal" }
        AppButton { id: opener; label: "Ouvrir"; action: function () { dialog.open(); } }
        StyledText { textStyle: AppTypography.body; text: "La page reste visible sous le voile." }
    }

    AppDialog {
        id: dialog
        title: "Enregistrer comme modèle"
        preferredWidth: 440
        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: "Le modèle reprend les actes et les réglages de cette procédure."
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: "Nom du modèle"
            AppTextField { objectName: "templateName"; hint: "ex. Prothèse de genou"; accessibleName: "Nom du modèle" }
        }
        actions: DialogActions {
            cancelLabel: "Annuler"
            confirmLabel: "Enregistrer"
            confirmAction: function () { dialog.close(); }
        }
    }
}
