import QtQuick
import DesignSystem

// One feature of the desktop edition: an icon, a title and a caption.
Row {
    id: root

    property string icon
    property string title
    property string caption

    spacing: 12

    Icon {
        id: glyph
        text: root.icon
        size: 20
        color: AppPalette.primary
    }
    Column {
        width: root.width - glyph.width - root.spacing
        spacing: 2
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            wrapMode: Text.Wrap
            text: root.title
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            text: root.caption
        }
    }
}
