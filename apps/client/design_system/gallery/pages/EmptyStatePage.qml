import QtQuick
import DesignSystem

// Icon tiles in their three sizes and empty states with and without a
// note and a button.
Column {
    id: page

    spacing: 16

    StyledText { textStyle: AppTypography.heading; text: "Tuiles d’icône" }
    Row {
        spacing: 16
        IconTile { icon: AppIcons.journal; size: IconTileSize.Large; anchors.verticalCenter: parent.verticalCenter }
        IconTile { icon: AppIcons.payments; size: IconTileSize.Medium; anchors.verticalCenter: parent.verticalCenter }
        IconTile { icon: AppIcons.check; size: IconTileSize.Small; anchors.verticalCenter: parent.verticalCenter }
    }

    StyledText { textStyle: AppTypography.heading; text: "États vides" }
    Row {
        spacing: 16
        AppCard {
            width: 380
            EmptyState {
                width: parent.width
                icon: AppIcons.journal
                title: "Aucune intervention"
                note: "Les interventions que vous enregistrez apparaissent ici."
                action: AppButton { label: "Nouvelle intervention"; icon: AppIcons.add; action: function () {} }
            }
        }
        AppCard {
            width: 380
            EmptyState {
                width: parent.width
                icon: AppIcons.warning
                title: "Le chargement a échoué."
            }
        }
    }
}
