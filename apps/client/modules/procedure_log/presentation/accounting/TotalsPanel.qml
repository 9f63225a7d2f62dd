import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The lines of one totals record, in a muted inset panel.
InsetPanel {
    id: root

    // An accountingAmountLine each.
    property var lines: []

    Repeater {
        model: root.lines
        delegate: AmountLine {
            required property accountingAmountLine modelData
            width: root.width - 2 * root.horizontalPadding
            label: modelData.label
            amount: modelData.amount
            emphasis: modelData.emphasis
        }
    }
}
