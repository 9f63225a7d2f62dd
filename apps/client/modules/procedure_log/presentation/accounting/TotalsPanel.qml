import QtQuick
import DesignSystem

// The lines of one totals record, in a muted inset panel.
InsetPanel {
    id: root

    property var lines: []

    Repeater {
        model: root.lines
        delegate: AmountLine {
            required property var modelData
            width: root.width - 2 * root.horizontalPadding
            label: modelData.label
            amount: modelData.amount
            emphasis: modelData.emphasis
        }
    }
}
