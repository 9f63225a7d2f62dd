import QtQuick
import DesignSystem

// The tooltip of a control: drawn in the overlay host (so it is zoomed
// with the page) below its target, after 400 ms of hover, in the text
// colour at 0.92 with the caption style in the surface colour. A text
// wider than the host wraps within it.
Item {
    id: root

    property Item target
    property string text
    property bool hovered: false
    // Stills of the gallery show it at once.
    property bool forced: false
    readonly property bool showing: root.text !== "" && (root.forced || delay.elapsed)

    parent: Overlays.host
    z: 1000
    visible: root.showing
    width: bubble.width
    height: bubble.height
    Accessible.ignored: true

    onHoveredChanged: {
        delay.elapsed = false;
        if (root.hovered) delay.restart(); else delay.stop();
    }
    onShowingChanged: if (root.showing) {
        root.place();
        Qt.callLater(root.place);
    }

    function place() {
        if (!root.target || !root.parent) return;
        const p = root.target.mapToItem(root.parent, root.target.width / 2, root.target.height);
        root.x = Math.max(4, Math.min(root.parent.width - root.width - 4, p.x - root.width / 2));
        root.y = p.y + 6 + root.height > root.parent.height
                 ? root.target.mapToItem(root.parent, 0, 0).y - 6 - root.height : p.y + 6;
    }

    Connections {
        target: root.parent
        function onWidthChanged() { if (root.showing) root.place(); }
        function onHeightChanged() { if (root.showing) root.place(); }
    }

    Timer {
        id: delay
        property bool elapsed: false
        interval: 400
        onTriggered: elapsed = true
    }

    Rectangle {
        id: bubble
        width: label.width + 16
        height: label.implicitHeight + 10
        radius: 2
        color: AppPalette.alpha(AppPalette.text, 0.92)

        StyledText {
            id: label
            x: 8
            y: 5
            width: Math.min(label.implicitWidth, Math.max(0, (root.parent ? root.parent.width : label.implicitWidth + 24) - 24))
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            color: AppPalette.surface
            text: root.text
        }
    }
}
