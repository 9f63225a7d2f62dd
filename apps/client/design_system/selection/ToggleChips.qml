import QtQuick
import DesignSystem

// A set of letters as a wrapping row of one-letter chips, one Tab stop for
// the whole group. A press on a chip or typing its letter (any case)
// toggles it; the arrows move the keyboard cursor without toggling; Space
// and Enter toggle the chip at the cursor. Reports the option's own letter
// through `toggled` and never changes `selected` itself.
FocusScope {
    id: root

    // [{ letter, label }] in reading order; `label` is the chip's tooltip.
    property var options: []
    // The letters that are on, in the caller's order.
    property var selected: []
    property string label
    // The chip the keyboard acts on; kept across redraws, clamped when used.
    property int cursor: 0
    readonly property bool focused: root.activeFocus

    signal toggled(string letter)

    // One line of chips unless the caller gives less width.
    readonly property real naturalWidth: root.options.length * AppDensity.chipHeight
                                         + Math.max(0, root.options.length - 1) * 4

    activeFocusOnTab: true
    implicitWidth: root.naturalWidth + 4
    implicitHeight: flow.implicitHeight + 4

    Accessible.role: Accessible.Grouping
    Accessible.name: root.label
    Accessible.description: root.selected.join(" ")
    Accessible.focusable: true
    Accessible.focused: root.activeFocus

    function clamped(i) {
        return Math.max(0, Math.min(root.options.length - 1, i));
    }
    function toggleAt(i) {
        root.cursor = i;
        root.toggled(root.options[i].letter);
    }

    Keys.onPressed: event => {
        const n = root.options.length;
        if (n === 0) return;
        switch (event.key) {
        case Qt.Key_Right:
        case Qt.Key_Down:
            root.cursor = root.clamped(root.cursor + 1);
            event.accepted = true;
            return;
        case Qt.Key_Left:
        case Qt.Key_Up:
            root.cursor = root.clamped(root.cursor - 1);
            event.accepted = true;
            return;
        case Qt.Key_Space:
        case Qt.Key_Return:
        case Qt.Key_Enter:
            // The cursor stays where it is, also past the end.
            root.toggled(root.options[root.clamped(root.cursor)].letter);
            event.accepted = true;
            return;
        }
        if (event.text === "") return;
        const typed = event.text.toUpperCase();
        for (let i = 0; i < n; ++i) {
            if (root.options[i].letter.toUpperCase() === typed) {
                root.toggleAt(i);
                event.accepted = true;
                return;
            }
        }
    }

    Flow {
        id: flow
        x: 2
        y: 2
        width: Math.max(AppDensity.chipHeight, root.width - 4)
        spacing: 4

        Repeater {
            model: root.options
            Rectangle {
                id: chip
                required property var modelData
                required property int index
                readonly property bool on: root.selected.indexOf(chip.modelData.letter) >= 0
                objectName: "letterChip" + chip.index
                width: AppDensity.chipHeight
                height: AppDensity.chipHeight
                radius: 2
                antialiasing: true
                color: chip.on ? AppPalette.action : area.hovered ? AppPalette.hover : "transparent"
                border.width: ZoomScale.hairline
                border.color: chip.on ? AppPalette.action : AppPalette.borderStrong

                StyledText {
                    anchors.centerIn: parent
                    textStyle: AppTypography.code
                    weight: 600
                    color: chip.on ? AppPalette.actionOn : AppPalette.text
                    text: chip.modelData.letter
                }

                FocusRing {
                    objectName: "cursorRing"
                    shown: root.focused && chip.index === root.cursor
                    ringWidth: 1
                }

                PressableArea {
                    id: area
                    anchors.fill: parent
                    focusable: false
                    accessibleName: chip.modelData.letter
                    onActivated: {
                        root.forceActiveFocus(Qt.MouseFocusReason);
                        root.toggleAt(chip.index);
                    }
                }

                AppToolTip {
                    target: chip
                    text: chip.modelData.label || ""
                    hovered: area.hovered
                }
            }
        }
    }

    FocusRing {
        objectName: "groupRing"
        shown: root.focused
    }
}
