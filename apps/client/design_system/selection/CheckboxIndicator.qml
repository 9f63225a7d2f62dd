import QtQuick
import DesignSystem

// The check box glyph: a 16-pixel square with a 1.5-pixel border and a
// semi-bold check mark when checked. It handles no input.
Rectangle {
    id: root

    property bool checked: false
    property bool active: true
    property bool focusShown: false

    width: 16
    height: 16
    radius: 1
    border.width: 1.5
    antialiasing: true
    color: !root.active ? AppPalette.surfaceMuted : root.checked ? AppPalette.action : AppPalette.surface
    border.color: !root.active ? AppPalette.borderStrong : root.checked ? AppPalette.action : AppPalette.rule
    Accessible.ignored: true
    Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }

    Icon {
        visible: root.checked
        anchors.centerIn: parent
        text: AppIcons.check
        size: 12
        weight: 600
        color: root.active ? AppPalette.actionOn : AppPalette.textMuted
    }

    FocusRing { shown: root.focusShown }
}
