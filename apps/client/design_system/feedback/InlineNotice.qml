import QtQuick
import DesignSystem

// A short notice: the tone's icon and the text, read as one node (a live
// region when `live`).
Item {
    id: root

    property string text
    property string tone: "info"
    property string icon
    property bool emphasis: false
    property bool live: false
    readonly property color toneColor: root.tone === "success" ? AppPalette.success
                                       : root.tone === "warning" ? AppPalette.warning
                                       : root.tone === "danger" ? AppPalette.danger : AppPalette.primary

    implicitWidth: 24 + body.implicitWidth
    implicitHeight: Math.max(glyph.height + (root.emphasis ? 2 : 0), body.implicitHeight)
    Accessible.role: root.live ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: root.text

    Icon {
        id: glyph
        y: root.emphasis ? 2 : 0
        text: root.icon !== "" ? root.icon
              : root.tone === "success" ? AppIcons.success
              : root.tone === "warning" ? AppIcons.warning
              : root.tone === "danger" ? AppIcons.error : AppIcons.info
        size: 16
        color: root.toneColor
    }

    StyledText {
        id: body
        x: 24
        width: root.width - 24
        textStyle: root.emphasis ? AppTypography.body : AppTypography.caption
        color: root.emphasis && root.tone === "danger" ? AppPalette.danger : AppPalette.textSecondary
        wrapMode: Text.Wrap
        maximumLineCount: 20
        text: root.text
    }
}
