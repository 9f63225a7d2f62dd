import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The payments dated in the period, by kind.
AppCard {
    id: root

    property accountingReceiptsView receipts

    visible: root.receipts.shown
    title: AccountingTexts.receiptsTitle
    subtitle: root.receipts.subtitle

    Column {
        width: parent.width
        spacing: 8
        InsetPanel {
            width: parent.width
            Repeater {
                model: root.receipts.lines
                delegate: AmountLine {
                    required property accountingAmountLine modelData
                    width: parent.width
                    label: modelData.label
                    amount: modelData.amount
                }
            }
            AmountLine {
                width: parent.width
                label: AccountingTexts.receiptsTotal
                amount: root.receipts.total
                emphasis: true
            }
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: AccountingTexts.receiptsNote
        }
    }
}
