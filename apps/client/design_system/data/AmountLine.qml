import QtQuick
import DesignSystem

// A label and its amount on one baseline, 8 pixels above and below: the
// amount "text.numeric", or "text.title" at 18 when `emphasis`. Read as
// one node.
Item {
    id: root

    property string label
    property string amount
    property bool emphasis: false

    implicitWidth: 240
    implicitHeight: Math.max(labelText.height, amountText.height) + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label + " " + root.amount

    StyledText {
        id: labelText
        width: root.width - amountText.width - 16
        anchors.baseline: amountText.baseline
        textStyle: root.emphasis ? AppTypography.bodyStrong : AppTypography.body
        color: root.emphasis ? AppPalette.text : AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: root.label
        Accessible.ignored: true
    }
    StyledText {
        id: amountText
        anchors.right: parent.right
        y: 8 + Math.max(0, labelText.baselineOffset - baselineOffset)
        textStyle: root.emphasis ? AppTypography.title : AppTypography.numeric
        pixelSize: root.emphasis ? 18 : AppTypography.numeric.pixelSize
        text: root.amount
        Accessible.ignored: true
    }
}
