import QtQuick
import DesignSystem

// A small-capitals label: shown upper-cased in "text.caps", read in its
// own case.
Item {
    id: root

    property string text
    property color color: AppPalette.textSecondary
    property real letterSpacing: AppTypography.caps.letterSpacing

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    StyledText {
        id: label
        width: root.width
        textStyle: AppTypography.caps
        color: root.color
        letterSpacing: root.letterSpacing
        text: root.text.toLocaleUpperCase(Qt.locale("fr_FR"))
    }
}
