import QtQuick
import DesignSystem

// A small square of a colour, with an optional 1-pixel border.
Rectangle {
    id: root

    property real size: 12
    property color borderColor: "transparent"

    width: root.size
    height: root.size
    radius: 1
    border.width: root.borderColor.a > 0 ? ZoomScale.hairline : 0
    antialiasing: true
    border.color: root.borderColor
    Accessible.ignored: true
}
