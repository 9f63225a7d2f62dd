import QtQuick
import DesignSystem

// A link-like text button in the primary colour, underlined while hovered.
// Without an `action` it is disabled and drawn in the secondary text colour.
Item {
    id: root

    property string label
    property var action: null
    property string icon
    property bool small: false
    property string tooltip
    readonly property bool interactive: root.action !== null && root.action !== undefined
    // Replaces the primary colour when set (the snack bar's action).
    property color color: "transparent"
    readonly property color tint: !root.interactive ? AppPalette.textSecondary
                                  : root.color.a > 0 ? root.color : AppPalette.primary

    readonly property real leadWidth: root.icon !== "" ? (root.small ? 14 : 16) + 4 : 0
    implicitWidth: root.leadWidth + Math.ceil(caption.implicitWidth)
    implicitHeight: Math.max(AppDensity.touch ? 40 : 0, row.implicitHeight + 4)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Icon {
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            size: root.small ? 14 : 16
            color: root.tint
        }
        StyledText {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            textStyle: root.small ? AppTypography.caption : AppTypography.body
            weight: 500
            color: root.tint
            underline: area.hovered
            text: root.label
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.width - root.leadWidth))
        }
    }

    FocusRing { shown: area.activeFocus }

    MouseArea {
        id: hoverWrap
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor

        PressableArea {
            id: area
            anchors.fill: parent
            enabled: root.interactive
            accessibleName: root.label
            onActivated: if (root.interactive) root.action()
        }
    }

    AppToolTip {
        target: root
        text: root.tooltip
        hovered: hoverWrap.containsMouse
    }
}
