import QtQuick
import DesignSystem

// A popup menu opened below its anchor: entries in a column on the menu
// surface, closed by a press outside, by Escape or when an item runs.
// Up and Down move between the entries while it is open.
AppPopup {
    id: root

    property Item anchorItem
    default property alias entries: column.data
    readonly property bool isAppMenu: true

    panel: box

    function toggle() {
        if (root.opened) root.close(); else root.open();
    }

    onAboutToOpen: {
        root.place();
        // Again once the page has laid itself out.
        Qt.callLater(root.place);
    }
    onWidthChanged: if (root.opened) root.place()
    onHeightChanged: if (root.opened) root.place()

    function place() {
        if (!root.anchorItem || !root.parent) return;
        const p = root.anchorItem.mapToItem(root.parent, 0, root.anchorItem.height);
        box.x = Math.max(0, Math.min(root.parent.width - box.width, p.x));
        box.y = p.y + box.height > root.parent.height
                ? Math.max(0, root.anchorItem.mapToItem(root.parent, 0, 0).y - box.height) : p.y;
    }

    Keys.onUpPressed: root.step(false)
    Keys.onDownPressed: root.step(true)

    BoxShadow {
        anchors.fill: box
        anchors.margins: -pad
        color: AppPalette.alpha(AppPalette.shadowColor, 0.14)
        dy: 4
        blur: 12
        radius: 2
    }

    Rectangle {
        id: box
        width: {
            let w = 160;
            for (let i = 0; i < column.children.length; ++i) w = Math.max(w, column.children[i].implicitWidth);
            return w;
        }
        height: column.implicitHeight + 8
        radius: 2
        color: AppPalette.surface
        border.width: ZoomScale.hairline
        antialiasing: true
        border.color: AppPalette.borderStrong
        Accessible.role: Accessible.PopupMenu

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Column {
            id: column
            y: 4
            width: box.width
            // Entries fill the menu's width.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => box.width);
            }
        }
    }
}
