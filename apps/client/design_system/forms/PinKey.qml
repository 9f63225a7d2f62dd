import QtQuick
import DesignSystem

// One key of the PIN keypad: a 64 × 52 key in a 74 × 62 cell, showing a
// digit or an icon. It never takes the keyboard focus (the entry keeps it).
Item {
    id: root

    property string digit
    property string icon
    property string label
    property string tooltip
    property bool active: true

    signal activated

    width: 74
    height: 62

    Rectangle {
        id: key
        anchors.centerIn: parent
        width: 64
        height: 52
        radius: 2
        antialiasing: true
        border.width: ZoomScale.hairline
        color: !root.active ? AppPalette.surface
               : area.pressed ? AppPalette.selection
               : area.hovered ? AppPalette.hover : AppPalette.surfaceMuted
        border.color: root.active && area.hovered ? AppPalette.borderStrong : AppPalette.border
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
        Behavior on border.color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }

        StyledText {
            visible: root.digit !== ""
            anchors.centerIn: parent
            textStyle: AppTypography.title
            pixelSize: 21
            color: root.active ? AppPalette.text : AppPalette.textMuted
            text: root.digit
        }
        Icon {
            visible: root.icon !== ""
            anchors.centerIn: parent
            size: 22
            text: root.icon
            color: AppPalette.textSecondary
        }

        MouseArea {
            id: hoverWrap
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            hoverEnabled: true

            PressableArea {
                id: area
                anchors.fill: parent
                enabled: root.active
                focusable: false
                accessibleName: root.label
                onActivated: root.activated()
            }
        }
    }

    AppToolTip {
        target: key
        text: root.tooltip
        hovered: root.tooltip !== "" && hoverWrap.containsMouse
    }
}
