import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The quote's payment state: due, received, and what is left to collect
// (or the excess), then a bar of what was received; nothing but an empty
// bar while `summary` is not valid (PaymentSummaries.empty).
InsetPanel {
    id: root

    property paymentSummaryView summary
    readonly property bool shown: root.summary.valid

    padding: 12
    divided: false

    Column {
        spacing: 0
        Row {
            id: figures
            width: parent.width
            spacing: 12
            readonly property real share: (figures.width - 2 * figures.spacing) / 3
            Repeater {
                model: root.shown ? [
                    { label: PaymentTexts.due, amount: root.summary.due, strong: false },
                    { label: PaymentTexts.received, amount: root.summary.received, strong: false },
                    { label: root.summary.balanceLabel, amount: root.summary.balance,
                      strong: root.summary.balanceStrong }
                ] : []
                Column {
                    id: figure
                    required property var modelData
                    width: figures.share
                    Accessible.role: Accessible.StaticText
                    Accessible.name: figure.modelData.label + " " + (figure.modelData.amount || PaymentTexts.none)
                    StyledText {
                        width: parent.width
                        textStyle: AppTypography.labelDense
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        text: figure.modelData.label
                    }
                    AmountText {
                        width: parent.width
                        text: figure.modelData.amount !== "" ? figure.modelData.amount : null
                        strong: figure.modelData.strong
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        AppProgressBar {
            width: parent.width
            label: PaymentTexts.received
            value: root.shown ? root.summary.progress : 0
            tone: root.shown ? root.summary.tone : "primary"
        }
    }
}
