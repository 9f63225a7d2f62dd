import QtQuick
import DesignSystem

// A framed verdict: the tone's icon, a title and an optional explanation,
// always a live region.
Rectangle {
    id: root

    property string tone: "info"
    property string title
    property string explanation
    readonly property color toneColor: root.tone === "success" ? AppPalette.success
                                       : root.tone === "warning" ? AppPalette.warning
                                       : root.tone === "danger" ? AppPalette.danger : AppPalette.primary

    implicitWidth: 360
    implicitHeight: Math.max(20, texts.implicitHeight) + 24
    color: AppPalette.surface
    radius: 2
    border.width: 1.5
    antialiasing: true
    border.color: root.toneColor
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.explanation

    Icon {
        x: 14
        y: 12
        text: root.tone === "success" ? AppIcons.success
              : root.tone === "warning" ? AppIcons.warning
              : root.tone === "danger" ? AppIcons.errorBanner : AppIcons.info
        size: 20
        color: root.toneColor
    }

    Column {
        id: texts
        x: 44
        y: 12
        width: root.width - 58
        spacing: 2
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: root.title
        }
        StyledText {
            visible: root.explanation !== ""
            width: parent.width
            textStyle: AppTypography.caption
            wrapMode: Text.Wrap
            maximumLineCount: 8
            text: root.explanation
        }
    }
}
