import QtQuick
import DesignSystem

// A small label in a tone ("neutral", "info", "success", "warning",
// "danger"), with an optional icon.
Rectangle {
    id: root

    property string label
    property string tone: "neutral"
    property string icon
    readonly property color foreground: {
        switch (root.tone) {
        case "info": return AppPalette.primary;
        case "success": return AppPalette.success;
        case "warning": return AppPalette.warning;
        case "danger": return AppPalette.danger;
        default: return AppPalette.textSecondary;
        }
    }

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 2
    radius: 2
    border.width: ZoomScale.hairline
    antialiasing: true
    color: {
        switch (root.tone) {
        case "info": return AppPalette.primarySoft;
        case "success": return AppPalette.successSoft;
        case "warning": return AppPalette.warningSoft;
        case "danger": return AppPalette.dangerSoft;
        default: return "transparent";
        }
    }
    border.color: root.tone === "neutral" ? AppPalette.borderStrong : "transparent"
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label

    Row {
        id: row
        x: 6
        y: 1
        spacing: 4
        Icon {
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            size: 13
            color: root.foreground
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.label
            pixelSize: 11.5
            color: root.foreground
            text: root.label
        }
    }
}
