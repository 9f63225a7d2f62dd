import QtQuick
import DesignSystem

// Badges, tags, codes, progress, notices, banners, the recovery code panel
// and a snack bar.
Column {
    id: page

    spacing: 14

    // After the gallery's snack-bar host exists.
    Timer {
        running: true
        interval: 0
        onTriggered: AppSnackBar.show("Procédure supprimée", "Annuler", function () {})
    }

    StyledText { textStyle: AppTypography.heading; text: "Badges et étiquettes" }
    Flow {
        width: page.width
        spacing: 8
        AppBadge { label: "Neutre" }
        AppBadge { label: "Info"; tone: "info"; icon: AppIcons.info }
        AppBadge { label: "Payé"; tone: "success"; icon: AppIcons.check }
        AppBadge { label: "En attente"; tone: "warning" }
        AppBadge { label: "Refusé"; tone: "danger" }
        AppTag { label: "Genou"; tagColor: AppPalette.tagHues[0] }
        AppTag { label: "Hanche"; tagColor: AppPalette.tagHues[1] }
        AppTag { label: "Rachis"; tagColor: AppPalette.tagHues[3] }
        AppTag { label: "Urgence"; tagColor: AppPalette.tagHues[5] }
        AppTag { label: "Autre"; tagColor: AppPalette.tagHues[8] }
    }
    Row {
        spacing: 16
        AppSwatch { color: AppPalette.primary; anchors.verticalCenter: parent.verticalCenter }
        AppSwatch { color: AppPalette.success; size: 10; borderColor: AppPalette.rule; anchors.verticalCenter: parent.verticalCenter }
        CodeText { code: "NFKA006"; anchors.verticalCenter: parent.verticalCenter }
        CodeText { code: "LHFA019"; action: function () {}; anchors.verticalCenter: parent.verticalCenter }
        CapsText { text: "Honoraires"; anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        spacing: 16
        AppProgressBar { width: 160; value: 0.426; label: "Progression"; anchors.verticalCenter: parent.verticalCenter }
        AppProgressBar { width: 160; value: 1.5; tone: "success"; label: "Terminé"; anchors.verticalCenter: parent.verticalCenter }
        AppProgressBar { width: 160; value: 0.2; tone: "warning"; label: "Retard"; anchors.verticalCenter: parent.verticalCenter }
        AppSpinner { size: 20 }
    }
    Flow {
        width: page.width
        spacing: 16
        InlineNotice { width: 260; text: "Les tarifs suivent la grille en vigueur."; tone: "info" }
        InlineNotice { width: 260; text: "Code non valide pour cette date."; tone: "danger" }
        InlineNotice { width: 260; text: "Code PIN incorrect."; tone: "danger"; emphasis: true }
    }
    Flow {
        width: page.width
        spacing: 12
        VerdictBanner { width: 400; tone: "success"; title: "Cotation valide"; explanation: "Les actes peuvent être associés." }
        VerdictBanner { width: 400; tone: "danger"; title: "Actes incompatibles"; explanation: "NFKA006 et NFKA007 ne peuvent être facturés ensemble." }
    }
    SecretCodePanel {
        width: 420
        code: "K7QF-2MWP-9XTA-4HND"
    }
}
