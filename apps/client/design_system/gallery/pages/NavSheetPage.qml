import QtQuick
import DesignSystem

// The navigation sheet open over a compact page and its bottom bar.
Item {
    id: page

    // Once the overlay host and the page are in place.
    Timer {
        running: true
        interval: 0
        onTriggered: AppDialogs.showNavSheet([
            { value: "/procedures", icon: AppIcons.journal, label: "Journal" },
            { value: "/billing", icon: AppIcons.event, label: "À facturer", count: 7, selected: true },
            { value: "/payments", icon: AppIcons.description, label: "Paiements en attente", count: 150, tone: "danger" },
            { value: "/settings", icon: AppIcons.settings, label: "Réglages" }
        ])
    }

    StyledText { textStyle: AppTypography.display; text: "Journal" }

    BottomNav {
        anchors.bottom: parent.bottom
        width: parent.width
        selectedIndex: 3
        items: [
            { icon: AppIcons.journal, label: "Journal" },
            { icon: AppIcons.event, label: "Agenda" },
            { icon: AppIcons.description, label: "Actes" },
            { icon: AppIcons.more, label: "Plus" }
        ]
    }
}
