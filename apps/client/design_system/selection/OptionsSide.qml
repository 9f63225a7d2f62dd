import QtQuick
import DesignSystem

// On which side of a field its option panel opens: below when there are
// at least 160 pixels under the field or no less room than above it, else
// above. Checked when the field gains the focus and again after each frame
// drawn while it keeps it (frames that happen anyway; it never asks for
// one). `below` changes only when the side does.
QtObject {
    id: root

    property Item field
    // The item whose keyboard focus counts (the field's text input).
    property Item focusItem: root.field
    property Item overlay: Overlays.host
    property bool below: true
    readonly property bool watching: !!root.field && !!root.focusItem && root.focusItem.activeFocus

    function check() {
        if (!root.field || !root.overlay || root.overlay.height <= 0 || !root.field.Window.window) return;
        const top = root.field.mapToItem(root.overlay, 0, 0).y;
        const spaceBelow = root.overlay.height - top - root.field.height;
        const spaceAbove = top;
        const below = spaceBelow >= 160 || spaceBelow >= spaceAbove;
        if (below !== root.below) root.below = below;
    }

    onWatchingChanged: if (root.watching) root.check()

    property Connections frames: Connections {
        target: root.watching ? root.field.Window.window : null
        function onFrameSwapped() { root.check(); }
    }
}
