import QtQuick
import DesignSystem

// A rule: 1 pixel (at least one device pixel) across the width (or, `vertical`, down the height), in
// the border colour or, `strong`, the rule colour; `doubled` draws two
// horizontal lines 3 pixels apart whatever `vertical` says. Never focused
// nor announced.
Item {
    id: root

    property bool strong: false
    property bool vertical: false
    property bool doubled: false
    readonly property bool isVertical: root.vertical && !root.doubled
    readonly property color lineColor: root.strong ? AppPalette.rule : AppPalette.border

    implicitWidth: root.isVertical ? ZoomScale.hairline : 0
    implicitHeight: root.doubled ? 4 + ZoomScale.hairline : root.isVertical ? 0 : ZoomScale.hairline
    width: root.isVertical ? ZoomScale.hairline : (parent ? parent.width : 0)
    height: root.isVertical ? (parent ? parent.height : 0) : root.implicitHeight
    Accessible.ignored: true

    Rectangle {
        width: parent.width
        height: root.isVertical ? parent.height : ZoomScale.hairline
        color: root.lineColor
    }
    Rectangle {
        visible: root.doubled
        y: 4
        width: parent.width
        height: ZoomScale.hairline
        color: root.lineColor
    }
}
