import QtQuick
import DesignSystem

// Buttons in every variant and state a still shows, and the brand mark.
Column {
    id: page

    spacing: 16
    function noop() {}

    Component.onCompleted: focused.area.forceActiveFocus(Qt.TabFocusReason)

    StyledText { textStyle: AppTypography.heading; text: "Boutons" }

    Flow {
        width: page.width
        spacing: 12
        AppButton { id: focused; objectName: "primaryButton"; label: "Enregistrer"; action: page.noop }
        AppButton { label: "Secondaire"; variant: "secondary"; action: page.noop }
        AppButton { label: "Discret"; variant: "ghost"; action: page.noop }
        AppButton { label: "Supprimer"; variant: "danger"; action: page.noop }
        AppButton { label: "Inactif" }
    }
    Flow {
        width: page.width
        spacing: 12
        AppButton { label: "Ajouter"; icon: AppIcons.add; action: page.noop }
        AppButton { label: "Compact"; icon: AppIcons.add; compact: true; variant: "secondary"; action: page.noop }
        AppButton { label: "En cours"; icon: AppIcons.add; busy: true; action: page.noop }
        AppButton { label: "Compact discret"; compact: true; variant: "ghost"; icon: AppIcons.copy; action: page.noop }
        AppButton { label: "Un libellé bien trop long pour sa place"; width: 180; action: page.noop }
    }
    Flow {
        width: page.width
        spacing: 12
        AppIconButton { icon: AppIcons.settings; label: "Réglages"; action: page.noop }
        AppIconButton { icon: AppIcons.close; label: "Fermer"; size: 24; action: page.noop }
        AppIconButton { icon: AppIcons.more; label: "Plus"; size: 40; action: page.noop }
        AppIconButton { icon: AppIcons.lock; label: "Verrouiller" }
        AppIconButton { icon: AppIcons.search; label: "Chercher"; color: AppPalette.primary; action: page.noop }
        AppTextButton { label: "Lien d’action"; action: page.noop }
        AppTextButton { label: "Petit lien"; small: true; icon: AppIcons.add; action: page.noop }
        AppTextButton { label: "Lien inactif" }
    }

    StyledText { textStyle: AppTypography.heading; text: "Marque" }
    Row {
        spacing: 24
        BrandMark { width: 24; height: 24 }
        BrandMark { width: 48; height: 30 }
        BrandLockup { lead: "Tav"; emphasis: "rel" }
        BrandAppIcon {}
    }

    StyledText { textStyle: AppTypography.heading; text: "Styles de texte" }
    Flow {
        width: page.width
        spacing: 16
        Repeater {
            model: AppTypography.names
            delegate: StyledText {
                required property string modelData
                textStyle: AppTypography.style(modelData)
                text: modelData
            }
        }
    }
}
