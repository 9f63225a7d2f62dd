import QtQuick
import DesignSystem

// An empty state of the desk: an optional icon, a title and a note.
Column {
    id: root

    property string icon
    property string title
    property string note

    spacing: 8
    topPadding: 32

    Icon {
        visible: root.icon !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        size: 32
        color: AppPalette.textMuted
        text: root.icon
    }
    StyledText {
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: AppTypography.bodyStrong
        text: root.title
    }
    StyledText {
        visible: root.note !== ""
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: AppTypography.caption
        text: root.note
    }
}
