import QtQuick
import DesignSystem

// Fields side by side in equal shares, 12 pixels apart and aligned at
// their tops, when the row is at least 420 pixels wide; under that they
// are stacked at full width, 12 pixels apart.
Item {
    id: root

    readonly property int spacing: 12
    readonly property int breakWidth: 420
    readonly property bool wide: root.width >= root.breakWidth

    implicitWidth: root.breakWidth
    implicitHeight: childrenRect.height

    onChildrenChanged: root.place()
    onWideChanged: root.place()
    Component.onCompleted: root.place()

    function place() {
        const fields = root.children;
        const n = fields.length;
        for (let i = 0; i < n; ++i) {
            const field = fields[i];
            const previous = i > 0 ? fields[i - 1] : null;
            if (root.wide) {
                field.width = Qt.binding(() => (root.width - root.spacing * (n - 1)) / n);
                field.x = Qt.binding(() => i * (field.width + root.spacing));
                field.y = 0;
            } else {
                field.width = Qt.binding(() => root.width);
                field.x = 0;
                field.y = previous ? Qt.binding(() => previous.y + previous.height + root.spacing) : 0;
            }
        }
    }
}
