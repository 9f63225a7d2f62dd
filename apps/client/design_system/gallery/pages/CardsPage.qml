import QtQuick
import DesignSystem

// Page and panel headers, cards in their tones and densities, inset
// panels, rules and disclosures.
Column {
    id: page

    spacing: 16

    PageHeader {
        width: page.width
        title: "Journal des interventions"
        subtitle: "128 interventions sur la période"
        actions: [
            AppButton { label: "Exporter"; variant: "secondary"; action: function () {} },
            AppButton { label: "Nouvelle intervention"; icon: AppIcons.add; action: function () {} }
        ]
        bottomControl: AppTextField { hint: "Rechercher"; accessibleName: "Rechercher" }
    }

    Row {
        spacing: 16
        Column {
            width: 300
            spacing: 16
            AppCard {
                width: 300
                title: "Facturation"
                subtitle: "Secteur 2, OPTAM"
                trailing: AppBadge { label: "À facturer"; tone: "warning" }
                StyledText { textStyle: AppTypography.body; text: "Deux actes codés." }
            }
            AppCard {
                width: 300
                density: "dense"
                tone: "danger"
                title: "Paiement en retard"
                StyledText { textStyle: AppTypography.body; text: "Relancer la clinique." }
            }
            AppCard {
                width: 300
                density: "vault"
                StyledText { textStyle: AppTypography.body; text: "Coffre verrouillé." }
            }
        }
        Column {
            width: 300
            spacing: 16
            PanelHeader {
                width: 300
                title: "Prothèse totale de genou"
                icon: AppIcons.description
                count: 150
                closeAction: function () {}
                subtitle: StyledText { textStyle: AppTypography.caption; text: "Enregistré" }
            }
            InsetPanel {
                width: 300
                divided: true
                StyledText { textStyle: AppTypography.body; text: "NFKA009" }
                StyledText { textStyle: AppTypography.body; text: "NEKA020" }
                StyledText { textStyle: AppTypography.body; text: "YYYY300" }
            }
            AppDivider { width: 300 }
            AppDivider { width: 300; strong: true; doubled: true }
            Disclosure {
                width: 300
                label: "Circonstances du dépassement"
                content: StyledText { textStyle: AppTypography.body; text: "Exigence particulière du patient." }
                initiallyOpen: true
            }
            Disclosure {
                width: 300
                dense: true
                label: "Détails du calcul"
                content: StyledText { text: "…" }
            }
        }
    }
}
