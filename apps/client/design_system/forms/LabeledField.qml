import QtQuick
import DesignSystem

// A label above its field: "text.label" 6 pixels above a full-width field,
// or in the dense form "text.label.dense" 2 pixels above a field that keeps
// its own width, with an optional `hint` beside the field (8 pixels apart,
// centred on it), or 4 pixels under it when the row is too short.
Column {
    id: root

    property string label
    property bool dense: false
    // The dense form's note beside the field ("text.caption", muted).
    property string hint
    readonly property bool hasHint: root.dense && root.hint !== ""
    readonly property bool hintBeside: root.width >= slot.width + 8 + hintText.implicitWidth
    default property alias field: slot.data
    // Found by the scrolling views that bring a focused field into sight
    // with its label.
    readonly property bool isLabeledField: true

    spacing: root.dense ? 2 : 6

    StyledText {
        textStyle: root.dense ? AppTypography.labelDense : AppTypography.label
        text: root.label
        width: Math.min(implicitWidth, root.width)
    }
    Item {
        implicitWidth: slot.width + (root.hasHint ? 8 + hintText.implicitWidth : 0)
        width: root.dense ? implicitWidth : root.width
        height: !root.hasHint ? slot.height
                : root.hintBeside ? Math.max(slot.height, hintText.implicitHeight)
                : slot.height + 4 + hintText.implicitHeight

        Item {
            id: slot
            y: root.hasHint && root.hintBeside ? (parent.height - height) / 2 : 0
            width: root.dense ? childrenRect.width : root.width
            height: childrenRect.height
            onChildrenChanged: {
                if (root.dense) return;
                for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => slot.width);
            }
        }
        StyledText {
            id: hintText
            objectName: "denseHint"
            visible: root.hasHint
            x: root.hintBeside ? slot.width + 8 : 0
            y: root.hintBeside ? (parent.height - height) / 2 : slot.height + 4
            width: Math.min(implicitWidth, Math.max(0, root.width - x))
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            text: root.hint
        }
    }
}
