import QtQuick
import DesignSystem

// The to-do list's place without tiles: an icon, a title and an optional
// note, centred.
Item {
    id: root

    property string icon: AppIcons.check
    property string title
    property string note

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
            color: AppPalette.textMuted
            text: root.icon
        }
        StyledText {
            objectName: "todoEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.heading
            wrapMode: Text.Wrap
            text: root.title
        }
        StyledText {
            visible: root.note !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.body
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            text: root.note
        }
    }
}
