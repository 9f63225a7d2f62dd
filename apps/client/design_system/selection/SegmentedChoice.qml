import QtQuick
import DesignSystem

// At most one value of a small set, in a framed group of segments that
// wraps into balanced lines when short. The group is one Tab stop: arrows
// step without wrapping, digits 1 to n pick, Delete and Backspace and a
// press on the chosen segment report none. It reports through `picked`
// and never changes `value` itself.
Item {
    id: root

    // [{ value, label }] in reading order.
    property var options: []
    property var value: undefined
    property string label
    property bool expand: false
    // The most width the screen offers: the parent's width unless set.
    property real availableWidth: parent ? parent.width : Infinity
    readonly property int selectedIndex: {
        for (let i = 0; i < root.options.length; ++i) {
            if (root.options[i].value === root.value) return i;
        }
        return -1;
    }

    signal picked(var value)

    activeFocusOnTab: true
    implicitWidth: flow.implicitWidth + 6
    implicitHeight: flow.implicitHeight + 6

    Accessible.role: Accessible.Grouping
    Accessible.name: root.label
    Accessible.description: root.selectedIndex >= 0 ? root.options[root.selectedIndex].label : ""
    Accessible.focusable: true
    Accessible.focused: root.activeFocus

    function pickIndex(i) {
        const n = root.options.length;
        root.picked(root.options[Math.max(0, Math.min(n - 1, i))].value);
    }

    Keys.onPressed: event => {
        const n = root.options.length;
        const i = root.selectedIndex;
        switch (event.key) {
        case Qt.Key_Right:
        case Qt.Key_Down:
            if (n === 0) return;
            root.pickIndex(i < 0 ? 0 : i + 1);
            event.accepted = true;
            return;
        case Qt.Key_Left:
        case Qt.Key_Up:
            if (n === 0) return;
            root.pickIndex((i < 0 ? n : i) - 1);
            event.accepted = true;
            return;
        case Qt.Key_Delete:
        case Qt.Key_Backspace:
            root.picked(undefined);
            event.accepted = true;
            return;
        }
        const d = AppKeys.digitOf(event.key, event.text);
        if (d >= 1 && d <= n) {
            root.pickIndex(d - 1);
            event.accepted = true;
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: AppPalette.surface
        border.width: ZoomScale.hairline
        antialiasing: true
        border.color: AppPalette.borderStrong
    }

    SegmentFlow {
        id: flow
        x: 3
        y: 3
        expand: root.expand
        availableWidth: root.availableWidth > 6 ? root.availableWidth - 6 : Infinity
        width: implicitWidth
        height: implicitHeight

        Repeater {
            model: root.options
            delegate: Segment {
                required property var modelData
                required property int index
                label: modelData.label
                selected: index === root.selectedIndex
                onPressed: {
                    root.forceActiveFocus(Qt.MouseFocusReason);
                    root.picked(index === root.selectedIndex ? undefined : modelData.value);
                }
            }
        }
    }

    FocusRing { shown: root.activeFocus }
}
