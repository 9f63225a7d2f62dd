import QtQuick
import DesignSystem

// A code in "text.code" at weight 600: plain text, or a link (primary,
// underlined while hovered, never focused) when it has an action.
Item {
    id: root

    property string code
    property var action: null
    property bool accent: false
    readonly property bool isLink: root.action !== null && root.action !== undefined

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: root.isLink ? Accessible.Link : Accessible.StaticText
    Accessible.name: root.code
    Accessible.onPressAction: if (root.isLink) root.action()

    StyledText {
        id: label
        width: root.width
        textStyle: AppTypography.code
        weight: 600
        color: root.isLink || root.accent ? AppPalette.primary : AppPalette.text
        underline: root.isLink && mouse.containsMouse
        text: root.code
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.isLink
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.action()
    }
}
