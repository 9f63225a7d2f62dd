import QtQuick
import DesignSystem

// A rule: 1 pixel across the width (or, `vertical`, down the height), in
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

    implicitWidth: root.isVertical ? 1 : 0
    implicitHeight: root.doubled ? 5 : root.isVertical ? 0 : 1
    width: root.isVertical ? 1 : (parent ? parent.width : 0)
    height: root.isVertical ? (parent ? parent.height : 0) : root.implicitHeight
    Accessible.ignored: true

    Rectangle {
        width: parent.width
        height: root.isVertical ? parent.height : 1
        color: root.lineColor
    }
    Rectangle {
        visible: root.doubled
        y: 4
        width: parent.width
        height: 1
        color: root.lineColor
    }
}
