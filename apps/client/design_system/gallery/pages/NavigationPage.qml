import QtQuick
import DesignSystem

// The sidebar with its sections, counts and footer; tab bars (one
// scrolling, one matching no tab); bottom bars with and without a
// selected item, a large count and a label shrunk to fit.
Row {
    id: page

    spacing: 24

    Sidebar {
        height: page.height
        brand: BrandLockup { lead: "Tav"; emphasis: "rel"; size: 24 }
        items: [
            SidebarSectionLabel { label: "Activité" },
            NavItem { icon: AppIcons.journal; label: "Journal"; selected: true; tapAction: function () {} },
            NavItem { icon: AppIcons.event; label: "À facturer"; count: 7; tapAction: function () {} },
            NavItem { icon: AppIcons.description; label: "Paiements en attente"; count: 150; tone: "danger"; tapAction: function () {} },
            SidebarSectionLabel { label: "Référentiels" },
            NavItem { icon: AppIcons.description; label: "Actes CCAM"; tapAction: function () {} }
        ]
        footer: [
            NavItem { icon: AppIcons.settings; label: "Réglages"; tapAction: function () {} },
            NavItem { icon: AppIcons.lock; label: "Verrouiller"; tapAction: function () {} }
        ]
    }

    Column {
        width: page.width - 236 - 24
        spacing: 24

        AppTabBar {
            width: parent.width
            semanticLabel: "Sections"
            tabs: [{ value: "month", label: "Mois" }, { value: "year", label: "Année" },
                   { value: "all", label: "Tout" }]
            selected: "year"
            selectAction: function () {}
        }
        AppTabBar {
            width: 260
            semanticLabel: "Données"
            tabs: [{ value: 1, label: "Sauvegarde" }, { value: 2, label: "Exportation" },
                   { value: 3, label: "Importation" }]
            selected: 0
            selectAction: function () {}
        }
        BottomNav {
            width: 360
            selectedIndex: 0
            selectAction: function () {}
            items: [
                { icon: AppIcons.journal, label: "Journal" },
                { icon: AppIcons.event, label: "À facturer", count: 7 },
                { icon: AppIcons.description, label: "Paiements", count: 4500, tone: "danger" },
                { icon: AppIcons.more, label: "Plus" }
            ]
        }
        BottomNav {
            width: 300
            selectAction: function () {}
            items: [
                { icon: AppIcons.journal, label: "Journal" },
                { icon: AppIcons.settings, label: "Réglages de l’appareil" },
                { icon: AppIcons.lock, label: "Verrouiller" }
            ]
        }
    }
}
