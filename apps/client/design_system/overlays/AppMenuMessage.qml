import QtQuick
import DesignSystem

// An explanation inside a menu: wraps within 280 pixels, cannot be focused.
Item {
    id: root

    property string text

    implicitWidth: Math.min(280, body.implicitWidth) + 24
    implicitHeight: body.implicitHeight + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    StyledText {
        id: body
        x: 12
        y: 12
        width: Math.min(280, root.width - 24)
        textStyle: AppTypography.dense
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        maximumLineCount: 100
        text: root.text
    }
}
