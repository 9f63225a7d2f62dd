import QtQuick
import DesignSystem

// The pressable area under every button, chip, row and segment: a pointer
// click or, while focused, Enter, Return or Space runs `activated`. Focus
// comes by Tab only, unless `focusOnPress`. While not enabled it ignores
// the pointer and the keys; the control that needs a cursor or a tooltip
// on a disabled item puts them on an enabled wrapper around it.
Item {
    id: root

    property bool focusable: true
    property bool focusOnPress: false
    property string accessibleName
    property int accessibleRole: Accessible.Button
    property int cursorShape: Qt.PointingHandCursor
    readonly property bool hovered: mouse.containsMouse && root.enabled
    readonly property bool pressed: mouse.pressed && root.enabled

    signal activated

    activeFocusOnTab: root.focusable && root.enabled

    Accessible.role: root.accessibleRole
    Accessible.name: root.accessibleName
    Accessible.focusable: root.focusable && root.enabled
    Accessible.focused: root.activeFocus
    Accessible.onPressAction: if (root.enabled) root.activated()

    Keys.onPressed: event => {
        if (!root.enabled) return;
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true;
            root.activated();
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: root.enabled
        cursorShape: root.cursorShape
        onPressed: if (root.focusOnPress && root.focusable) root.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: root.activated()
    }
}
