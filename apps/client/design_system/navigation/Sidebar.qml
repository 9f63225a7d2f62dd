import QtQuick
import DesignSystem

// The navigation column of the wide shell: the brand, a doubled strong
// rule, the entries (section labels and items, scrolling when longer than
// the column) and, when given, a footer of entries kept at the bottom
// under a border. Every entry is stretched to the column's width.
Rectangle {
    id: root

    property alias brand: brandSlot.data
    property alias items: itemColumn.data
    property alias footer: footerColumn.data
    // The safe-area insets of the window (none on the desktop).
    property real leftInset: 0
    property real topInset: 0
    property real bottomInset: 0
    readonly property bool hasFooter: footerColumn.children.length > 0

    implicitWidth: 236 + root.leftInset
    width: implicitWidth
    color: AppPalette.surface
    Accessible.role: Accessible.Grouping

    // Stretches the children of a column to its width.
    component StretchColumn: Column {
        spacing: 2
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => width);
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: ZoomScale.hairline
        height: parent.height
        color: AppPalette.rule
    }

    Item {
        id: content
        x: 12 + root.leftInset
        y: 16 + root.topInset
        width: root.width - x - 12
        height: root.height - y - 16 - root.bottomInset

        Item {
            id: brandSlot
            x: 10
            y: 4
            width: parent.width - 20
            height: childrenRect.height
        }
        AppDivider {
            id: divider
            y: brandSlot.y + brandSlot.height + 14
            width: parent.width
            strong: true
            doubled: true
        }
        Flickable {
            id: scroller
            y: divider.y + divider.height
            width: parent.width
            height: footerBox.y - y
            clip: true
            contentWidth: width
            contentHeight: itemColumn.height
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            StretchColumn {
                id: itemColumn
                width: scroller.width
            }
        }
        Item {
            id: footerBox
            visible: root.hasFooter
            width: parent.width
            height: root.hasFooter ? footerColumn.height + 11 : 0
            y: parent.height - height

            Rectangle {
                objectName: "footerBorder"
                width: parent.width
                height: ZoomScale.hairline
                color: AppPalette.border
            }
            StretchColumn {
                id: footerColumn
                y: 11
                width: parent.width
            }
        }
    }
}
