import QtQuick
import DesignSystem

// The vault PIN entry: a row of slanted stitches that fill as digits are
// typed, above a numeric keypad. It never shows nor checks the digits: it
// reports each change through `edited` and the full PIN through
// `completed`; the caller holds `value` and decides about errors.
//
// The entry keeps a working copy of the digits, replaced by `value` at each
// change of it, so that digits typed faster than the caller stores them
// still add up. Digit keys and Backspace are consumed even when they change
// nothing; every other key (Enter, Escape, Tab) goes to the screen.
// `inputEnabled` (not the item's `enabled`, which would drop the focus and
// let the keys through) stops the keys and the keypad.
Item {
    id: root

    property int length: 6
    property string value
    property string semanticLabel
    property string deleteLabel
    property bool inputEnabled: true
    property bool error: false
    property bool autofocus: true
    // An extra keypad key: { icon, label, onPressed }, or null.
    property var action: null
    property string working: root.value
    readonly property int filled: Math.min(root.working.length, root.length)

    signal edited(string value)
    signal completed(string value)

    onValueChanged: root.working = root.value

    function addDigit(digit) {
        if (!root.inputEnabled || root.working.length >= root.length) return;
        root.working = root.working + digit;
        const text = root.working;
        root.edited(text);
        if (text.length === root.length) root.completed(text);
    }
    function removeDigit() {
        if (!root.inputEnabled || root.working.length === 0) return;
        root.working = root.working.slice(0, -1);
        root.edited(root.working);
    }

    implicitWidth: keypad.width
    implicitHeight: stitches.height + 28 + keypad.height
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.semanticLabel
    Accessible.description: root.filled + "/" + root.length
    Accessible.focusable: true
    Accessible.focused: root.activeFocus

    Component.onCompleted: if (root.autofocus) Qt.callLater(() => { if (root.visible) root.forceActiveFocus(); })

    Keys.onPressed: event => {
        const digit = AppKeys.digitOf(event.key, event.text);
        if (digit >= 0) {
            event.accepted = true;
            root.addDigit(String(digit));
        } else if (event.key === Qt.Key_Backspace) {
            event.accepted = true;
            root.removeDigit();
        }
    }

    Item {
        id: stitches
        width: parent.width
        height: 28
        readonly property color lineColor: root.error ? AppPalette.danger : AppPalette.borderStrong

        Rectangle {
            width: parent.width
            height: 1.5
            anchors.verticalCenter: parent.verticalCenter
            color: stitches.lineColor
            Behavior on color { ColorAnimation { duration: AppMotion.duration(100); easing: AppMotion.standardCurve } }
        }

        Row {
            anchors.centerIn: parent
            leftPadding: 12
            rightPadding: 12
            spacing: 16
            Repeater {
                model: root.length
                Rectangle {
                    objectName: "stitch" + index
                    width: 3
                    height: 22
                    radius: 2
                    rotation: 26
                    antialiasing: true
                    color: index >= root.filled ? AppPalette.border
                           : root.error ? AppPalette.danger
                           : index === root.length - 1 ? AppPalette.brandAccent : AppPalette.text
                    Behavior on color { ColorAnimation { duration: AppMotion.duration(100); easing: AppMotion.standardCurve } }
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
        }
    }

    Grid {
        id: keypad
        y: stitches.height + 28
        anchors.horizontalCenter: parent.horizontalCenter
        columns: 3
        Repeater {
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
            PinKey {
                objectName: "key" + modelData
                digit: modelData
                label: modelData
                active: root.inputEnabled
                onActivated: root.addDigit(modelData)
            }
        }
        // The extra action's key, or an empty cell (the grid skips the
        // one that is hidden).
        PinKey {
            objectName: "actionKey"
            visible: root.action !== null
            icon: root.action ? root.action.icon : ""
            label: root.action ? root.action.label : ""
            tooltip: root.action ? root.action.label : ""
            active: root.inputEnabled
            onActivated: if (root.action) root.action.onPressed()
        }
        Item { visible: root.action === null; width: 74; height: 62 }
        PinKey {
            objectName: "key0"
            digit: "0"
            label: "0"
            active: root.inputEnabled
            onActivated: root.addDigit("0")
        }
        PinKey {
            objectName: "deleteKey"
            icon: AppIcons.backspace
            label: root.deleteLabel
            active: root.inputEnabled
            onActivated: root.removeDigit()
        }
    }
}
