import QtQuick
import DesignSystem

// The display zoom: the content is laid out in a box of this item's size
// divided by `factor` and scaled by `factor` from the top-left corner, so
// at 110 % a 1100-pixel window lays out 1000 pixels and draws them 1.1
// times larger. The overlay host sits inside the scaled box, so every
// popup is zoomed with the page and takes clicks where it is drawn. The
// factor is published through ZoomScale, so that thin lines stay at least
// one device pixel wide under a zoom below 100 %.
Item {
    id: root

    property real factor: 1.0
    default property alias content: page.data
    // The zoomed root: the size the controls lay out in.
    readonly property alias zoomedRoot: zoomed
    readonly property alias overlayHost: host

    clip: true

    Binding {
        target: ZoomScale
        property: "factor"
        value: root.factor
    }

    Item {
        id: zoomed
        width: root.width / root.factor
        height: root.height / root.factor
        transformOrigin: Item.TopLeft
        scale: root.factor

        Item {
            id: page
            anchors.fill: parent
        }

        OverlayHost {
            id: host
            anchors.fill: parent
        }
    }
}
