import QtQuick
import DesignSystem

// Where every popup of the interface draws: an item over the page inside
// the zoomed root. It registers itself as the overlay host while it exists.
Item {
    id: root

    z: 1000
    Component.onCompleted: Overlays.host = root
    Component.onDestruction: if (Overlays.host === root) Overlays.host = null
}
