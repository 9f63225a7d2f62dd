import QtQuick
import DesignSystem

// A tag: its label in the tag colour on that colour at opacity 0.12.
Rectangle {
    id: root

    property string label
    property color tagColor: AppPalette.textSecondary

    implicitWidth: caption.implicitWidth + 12
    implicitHeight: caption.implicitHeight + 4
    radius: 2
    color: AppPalette.tint(root.tagColor)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label

    StyledText {
        id: caption
        x: 6
        y: 2
        width: Math.min(implicitWidth, root.width - 12)
        textStyle: AppTypography.label
        pixelSize: 11.5
        color: root.tagColor
        text: root.label
    }
}
