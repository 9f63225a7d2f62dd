import QtQuick
import DesignSystem

// An entry of a menu: a leading icon, the label, and a check mark or a
// trailing control at the end, which Tab reaches after the entry.
// Activating it runs `action` and closes the menu; without an action it is
// disabled.
Item {
    id: root

    property string label
    property var action: null
    property string icon
    property bool destructive: false
    // Read by the popup, whose first focus avoids destructive entries.
    readonly property bool runsDestructive: root.destructive && root.interactive
    property bool checked: false
    property alias trailing: trailingSlot.data
    readonly property bool interactive: root.action !== null && root.action !== undefined
    readonly property color foreground: !root.interactive ? AppPalette.textMuted
                                        : root.destructive ? AppPalette.danger : AppPalette.text

    implicitHeight: 34
    implicitWidth: 12 + (root.icon !== "" ? 30 : 0) + labelText.implicitWidth + 12 + 30

    function closeMenu() {
        let item = root.parent;
        while (item && item.isAppMenu !== true) item = item.parent;
        if (item) item.close();
    }

    Rectangle {
        anchors.fill: parent
        color: area.activeFocus ? AppPalette.selection : area.hovered ? AppPalette.hover : "transparent"
    }

    Icon {
        id: leading
        visible: root.icon !== ""
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.icon
        size: 18
        color: root.destructive && root.interactive ? AppPalette.danger : AppPalette.textSecondary
    }

    StyledText {
        id: labelText
        x: root.icon !== "" ? 42 : 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - x - 42)
        textStyle: AppTypography.body
        color: root.foreground
        text: root.label
    }

    Icon {
        visible: root.checked
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: AppIcons.check
        size: 18
        color: AppPalette.primary
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor
        z: -1

        PressableArea {
            id: area
            anchors.fill: parent
            enabled: root.interactive
            accessibleRole: Accessible.MenuItem
            accessibleName: root.label
            Accessible.checkable: root.checked
            Accessible.checked: root.checked
            onActivated: {
                if (!root.interactive) return;
                root.closeMenu();
                root.action();
            }
        }
    }

    // After the entry's own area, so that Tab and the menu's first focus
    // come to the entry before the control at its end (a delete button);
    // above it, so that the control takes its own presses.
    Item {
        id: trailingSlot
        visible: !root.checked
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
