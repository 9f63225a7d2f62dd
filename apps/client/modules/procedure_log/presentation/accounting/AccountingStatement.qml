import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Synthèse de la période": the period's totals and the redevance's editor.
AppCard {
    id: root

    property AccountingController controller
    // Opens the redevance dialog; set by the page.
    property var editRedevance: null

    title: AccountingTexts.statementTitle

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
            text: AccountingTexts.statementNote
        }
        AppTextButton {
            anchors.right: parent.right
            label: AccountingTexts.editRedevance
            action: root.editRedevance
        }
    }
}
