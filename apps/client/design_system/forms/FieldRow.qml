import QtQuick
import DesignSystem

// Fields side by side in equal shares, 12 pixels apart and aligned at
// their tops, when the row is at least 420 pixels wide; under that they
// are stacked at full width, 12 pixels apart.
Grid {
    id: root

    readonly property int breakWidth: 420
    readonly property bool wide: root.width >= root.breakWidth

    columns: root.wide ? Math.max(1, root.children.length) : 1
    columnSpacing: 12
    rowSpacing: 12

    onWidthChanged: root.share()
    onChildrenChanged: root.share()
    onWideChanged: root.share()
    Component.onCompleted: root.share()

    // Plain widths, set again at each change: bindings made from script on
    // the children would be replaced by each new arrangement.
    function share() {
        const n = root.children.length;
        const w = root.wide ? (root.width - root.columnSpacing * (n - 1)) / n : root.width;
        for (let i = 0; i < n; ++i) root.children[i].width = w;
    }
}
