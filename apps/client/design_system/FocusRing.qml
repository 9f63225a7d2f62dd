import QtQuick
import DesignSystem

// The focus ring: a border in the focus colour drawn outside the edge of
// its parent, in front of it, while `shown`.
Rectangle {
    id: root

    property bool shown: false
    property real ringWidth: 2
    property real cornerRadius: 2

    anchors.fill: parent
    anchors.margins: -root.ringWidth
    z: 100
    visible: root.shown
    color: "transparent"
    radius: root.cornerRadius + root.ringWidth
    border.width: root.ringWidth
    border.color: AppPalette.focus
    antialiasing: true
}
