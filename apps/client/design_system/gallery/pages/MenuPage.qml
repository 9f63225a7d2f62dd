import QtQuick
import DesignSystem

// A menu open below its button, and a tooltip beside it.
Item {
    id: page

    // Once the overlay host and the page are in place.
    Timer {
        running: true
        interval: 0
        onTriggered: menu.open()
    }

    // The tooltip's button stands apart, so that its tooltip does not cover
    // the open menu.
    Row {
        spacing: 320
        AppButton {
            id: opener
            objectName: "menuOpener"
            label: "Modèles"
            variant: "secondary"
            icon: AppIcons.chevronDown
            action: function () { menu.toggle(); }
        }
        AppIconButton {
            icon: AppIcons.settings
            label: "Réglages de l’affichage"
            tooltipForced: true
            action: function () {}
        }
    }

    AppMenu {
        id: menu
        objectName: "menu"
        anchorItem: opener
        AppMenuItem { objectName: "firstItem"; label: "Prothèse de genou"; icon: AppIcons.description; action: function () {} }
        AppMenuItem { label: "Arthroscopie"; checked: true; action: function () {} }
        AppMenuItem { label: "Indisponible" }
        AppMenuSeparator {}
        AppMenuMessage { text: "Les modèles reprennent les actes et les réglages d’une procédure." }
        AppMenuItem { label: "Supprimer le modèle"; destructive: true; icon: AppIcons.close; action: function () {} }
    }
}
