import QtQuick
import DesignSystem

// The title area of a page: the title (one line, ellipsis) and subtitle on
// the left, the actions at the right aligned to the bottom, a strong
// doubled rule 14 pixels below, then the `bottomControl` 14 pixels under
// the rule.
Column {
    id: root

    property string title
    property string subtitle
    property bool compact: false
    property alias actions: actionsRow.data
    // (Item already has a final `bottom`.)
    property alias bottomControl: bottomSlot.data

    spacing: 0

    Item {
        width: root.width
        height: Math.max(titleColumn.height, actionsRow.height)
        Column {
            id: titleColumn
            y: parent.height - height
            width: parent.width - (actionsRow.width > 0 ? actionsRow.width + 8 : 0)
            StyledText {
                objectName: "pageTitle"
                width: parent.width
                textStyle: root.compact ? AppTypography.displayCompact : AppTypography.display
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
                Accessible.ignored: false
            }
            Item { visible: root.subtitle !== ""; width: 1; height: 4 }
            StyledText {
                visible: root.subtitle !== ""
                width: parent.width
                textStyle: AppTypography.caption
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                text: root.subtitle
            }
        }
        Row {
            id: actionsRow
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8
        }
    }
    Item { width: 1; height: 14 }
    AppDivider { width: root.width; strong: true; doubled: true }
    Item { visible: bottomSlot.children.length > 0; width: 1; height: 14 }
    Item {
        id: bottomSlot
        visible: children.length > 0
        width: root.width
        height: childrenRect.height
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => bottomSlot.width);
        }
    }
}
