import QtQuick
import DesignSystem
import OrvaneApp

// What the application shows when it cannot start: one page with an icon, a
// title and a note, in the desktop's light or dark theme. Independent of the
// core, the container and the router; the user restarts the program.
Rectangle {
    id: root

    color: AppPalette.canvas

    SystemColourScheme {
        id: scheme

        onDarkChanged: AppPalette.switchTo(scheme.dark, true)
        Component.onCompleted: AppPalette.switchTo(scheme.dark, false)
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
            text: AppIcons.error
            color: AppPalette.textMuted
        }

        StyledText {
            width: parent.width
            textStyle: AppTypography.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            text: StartupTexts.title
        }

        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            color: AppPalette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 6
            text: StartupTexts.note
        }
    }
}
