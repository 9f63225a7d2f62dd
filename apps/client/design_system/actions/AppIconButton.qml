import QtQuick
import DesignSystem

// A square icon-only button with its label as tooltip and accessible name.
// Without an `action` it is disabled; `focusable` off keeps it out of Tab
// (the buttons inside text fields).
Item {
    id: root

    property string icon
    property string label
    property var action: null
    property real size: AppDensity.iconButtonSize
    property color color: "transparent"
    property bool focusable: true
    property bool tooltipForced: false
    readonly property bool interactive: root.action !== null && root.action !== undefined
    readonly property alias hovered: area.hovered
    readonly property alias area: area
    readonly property bool hasColor: root.color.a > 0

    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: area.pressed ? AppPalette.selection : area.hovered ? AppPalette.hover : "transparent"
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    Icon {
        anchors.centerIn: parent
        text: root.icon
        size: Math.min(20, 0.56 * root.size)
        color: !root.interactive ? AppPalette.textMuted
               : root.hasColor ? root.color
               : area.hovered ? AppPalette.text : AppPalette.textSecondary
    }

    FocusRing { shown: area.activeFocus }

    MouseArea {
        id: hoverWrap
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ArrowCursor

        PressableArea {
            id: area
            anchors.fill: parent
            enabled: root.interactive
            focusable: root.focusable
            accessibleName: root.label
            onActivated: if (root.interactive) root.action()
        }
    }

    AppToolTip {
        target: root
        text: root.label
        hovered: hoverWrap.containsMouse
        forced: root.tooltipForced
    }
}
