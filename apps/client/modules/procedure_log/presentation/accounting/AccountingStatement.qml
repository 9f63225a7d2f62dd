import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Synthèse de la période": the period's totals and the redevance's editor.
AppCard {
    id: root

    property AccountingController controller
    // Opens the redevance dialog; set by the page.
    property var editRedevance: null

    title: "Synthèse de la période"

    Column {
        width: parent.width
        spacing: 12
        TotalsPanel {
            width: parent.width
            lines: root.controller ? root.controller.statementLines : []
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: "Les montants CCAM sont calculés d’après le tarif en vigueur à la date de chaque intervention, selon votre profil de facturation."
        }
        AppTextButton {
            anchors.right: parent.right
            label: "Modifier la redevance"
            action: root.editRedevance
        }
    }
}
