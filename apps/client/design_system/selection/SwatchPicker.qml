import QtQuick
import DesignSystem

// One colour of a few, as a wrapping row of swatches, one Tab stop for the
// picker: the arrows step without wrapping (with nothing chosen both pick
// the first), digits 1 to n pick; there is no key that clears the choice.
// A press picks, also the swatch already chosen. Reports through `picked`
// and never changes `value` itself.
FocusScope {
    id: root

    // [{ value, color, label }] in reading order.
    property var options: []
    property var value: undefined
    property string label
    readonly property bool focused: root.activeFocus
    readonly property int selectedIndex: {
        for (let i = 0; i < root.options.length; ++i) {
            if (root.options[i].value === root.value) return i;
        }
        return -1;
    }

    signal picked(var value)

    // One line of swatches unless the caller gives less width.
    readonly property real naturalWidth: root.options.length * AppDensity.chipHeight
                                         + Math.max(0, root.options.length - 1) * 6

    activeFocusOnTab: true
    implicitWidth: root.naturalWidth
    implicitHeight: flow.implicitHeight

    Accessible.role: Accessible.Grouping
    Accessible.name: root.label
    Accessible.focusable: true
    Accessible.focused: root.activeFocus

    function pickIndex(p) {
        root.picked(root.options[Math.max(0, Math.min(root.options.length - 1, p))].value);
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
            root.pickIndex(i < 0 ? 0 : i - 1);
            event.accepted = true;
            return;
        }
        const d = AppKeys.digitOf(event.key, event.text);
        if (d >= 1 && d <= n) {
            root.pickIndex(d - 1);
            event.accepted = true;
        }
    }

    Flow {
        id: flow
        width: Math.max(AppDensity.chipHeight, root.width)
        spacing: 6

        Repeater {
            model: root.options
            Rectangle {
                id: swatch
                required property var modelData
                required property int index
                readonly property bool chosen: swatch.index === root.selectedIndex
                objectName: "swatch" + swatch.index
                width: AppDensity.chipHeight
                height: AppDensity.chipHeight
                radius: 2
                antialiasing: true
                color: swatch.modelData.color

                Icon {
                    visible: swatch.chosen
                    anchors.centerIn: parent
                    text: AppIcons.check
                    size: 16
                    weight: 600
                    color: AppPalette.surface
                }

                FocusRing { shown: root.focused && swatch.chosen }

                PressableArea {
                    id: area
                    anchors.fill: parent
                    focusable: false
                    accessibleName: swatch.modelData.label
                    Accessible.checkable: true
                    Accessible.checked: swatch.chosen
                    onActivated: {
                        root.forceActiveFocus(Qt.MouseFocusReason);
                        root.picked(swatch.modelData.value);
                    }
                }

                AppToolTip {
                    target: swatch
                    text: swatch.modelData.label
                    hovered: area.hovered
                }
            }
        }
    }
}
