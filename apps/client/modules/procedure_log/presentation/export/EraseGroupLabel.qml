import QtQuick
import DesignSystem

// A short heading over a group of choices, with an optional hint.
Column {
    id: root

    property string text
    property string hint

    spacing: 2

    StyledText {
        width: root.width
        textStyle: AppTypography.label
        text: root.text
        Accessible.role: Accessible.Heading
        Accessible.name: root.text
    }
    StyledText {
        width: root.width
        visible: root.hint !== ""
        textStyle: AppTypography.caption
        color: AppPalette.textMuted
        wrapMode: Text.Wrap
        text: root.hint
    }
}
