import QtQuick
import DesignSystem

// One destination of the sidebar: icon, label and an optional count badge,
// selected or not. Pressing it (pointer, or Enter or Space while focused)
// runs `tapAction`, also when it is the selected one. Read as one button
// with a selected state, named by the label and the raw count.
Item {
    id: root

    property string icon
    property string selectedIcon
    property string label
    property bool selected: false
    // A number, or null for no badge.
    property var count: null
    property string tone: "warning"
    property var tapAction: null
    readonly property bool hasCount: typeof root.count === "number"
    readonly property alias area: area
    readonly property bool hovered: area.hovered

    implicitWidth: 220
    implicitHeight: AppDensity.controlHeight

    Rectangle {
        objectName: "navItemBox"
        anchors.fill: parent
        radius: 2
        antialiasing: true
        color: root.selected ? AppPalette.selection
               : area.hovered ? AppPalette.hover : AppPalette.alpha(AppPalette.hover, 0)
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    Icon {
        id: glyph
        objectName: "navItemIcon"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        weight: root.selected && root.selectedIcon !== "" ? 500 : 300
        text: root.selected && root.selectedIcon !== "" ? root.selectedIcon : root.icon
        color: root.selected ? AppPalette.primary : AppPalette.textSecondary
    }
    StyledText {
        objectName: "navItemLabel"
        x: glyph.x + glyph.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: (badge.visible ? badge.x - 8 : root.width - 10) - x
        textStyle: AppTypography.body
        weight: root.selected ? 600 : 500
        color: root.selected || area.hovered ? AppPalette.text : AppPalette.textSecondary
        text: root.label
    }
    AppBadge {
        id: badge
        objectName: "navItemBadge"
        visible: root.hasCount
        x: root.width - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        tone: root.tone
        label: root.hasCount ? AppKeys.countLabel(root.count) : ""
        Accessible.ignored: true
    }

    PressableArea {
        id: area
        anchors.fill: parent
        accessibleName: AppKeys.countedName(root.label, root.count)
        Accessible.selectable: true
        Accessible.selected: root.selected
        onActivated: if (root.tapAction) root.tapAction()
    }

    FocusRing { shown: area.activeFocus }
}
