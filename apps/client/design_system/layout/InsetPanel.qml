import QtQuick
import DesignSystem

// A muted inset box: its children stacked top to bottom at the full inner
// width, with a plain rule between consecutive ones when `divided`.
Rectangle {
    id: root

    property real padding: 12
    property real horizontalPadding: root.padding
    property real verticalPadding: root.padding
    property bool divided: false
    default property alias items: stack.data

    implicitWidth: 240
    implicitHeight: stack.height + 2 * root.verticalPadding
    radius: 2
    antialiasing: true
    color: AppPalette.surfaceMuted
    border.width: ZoomScale.hairline
    border.color: AppPalette.border

    Column {
        id: stack
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.width - 2 * root.horizontalPadding
        spacing: root.divided ? 1 : 0
        onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => stack.width);
        }
    }

    // The rules, in the 1-pixel gap above every shown child but the first.
    Repeater {
        model: root.divided ? stack.children.length : 0
        Rectangle {
            readonly property Item below: stack.children[index]
            visible: root.divided && !!below && below.visible && below.y > 0
            x: stack.x
            y: stack.y + (below ? below.y : 0) - 1
            width: stack.width
            height: ZoomScale.hairline
            color: AppPalette.border
            Accessible.ignored: true
        }
    }
}
