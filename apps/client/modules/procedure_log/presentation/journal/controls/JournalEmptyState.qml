import QtQuick
import DesignSystem
import OrvaneProcedureLog

// What the content area shows without rows: an icon, a title, an optional
// note and an optional button, centred.
Item {
    id: root

    property string title
    property string note
    property string actionLabel
    property string actionVariant: "secondary"
    property var action: null

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
            color: AppPalette.textMuted
            text: JournalIcons.empty
        }
        StyledText {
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
        Item { width: 1; height: root.action ? 8 : 0 }
        AppButton {
            visible: root.action !== null
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.actionLabel
            variant: root.actionVariant
            action: root.action
        }
    }
}
