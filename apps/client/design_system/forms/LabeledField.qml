import QtQuick
import DesignSystem

// A label above its field: "text.label" 6 pixels above a full-width field,
// or in the dense form "text.label.dense" 2 pixels above a field that keeps
// its own width.
Column {
    id: root

    property string label
    property bool dense: false
    default property alias field: slot.data

    spacing: root.dense ? 2 : 6

    StyledText {
        textStyle: root.dense ? AppTypography.labelDense : AppTypography.label
        text: root.label
        width: Math.min(implicitWidth, root.width)
    }
    Item {
        id: slot
        width: root.dense ? childrenRect.width : root.width
        height: childrenRect.height
        onChildrenChanged: {
            if (root.dense) return;
            for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => slot.width);
        }
    }
}
