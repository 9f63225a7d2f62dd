import QtQuick
import DesignSystem

// A glyph of the icon font at a size and weight (300 regular, 500 medium,
// 600 semi-bold), centred in a square of that size.
Text {
    id: root

    property real size: 18
    property int weight: 300

    width: root.size
    height: root.size
    color: AppPalette.textSecondary
    font.family: AppIcons.family
    font.pixelSize: Math.round(root.size)
    font.weight: root.weight
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    Accessible.ignored: true
}
