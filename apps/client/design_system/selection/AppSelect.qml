import QtQuick
import DesignSystem

// A closed drop-down over a short fixed list: the field shows the label of
// the current value (or the hint); Enter, Space or a click opens the menu
// (surface colour, 2-pixel corners, at most `menuMaxHeight` high and
// scrolling beyond), where the arrows move, Enter or a click chooses and
// Escape closes. Items are { value, label }; `edited` never receives none.
Item {
    id: root

    property var value: undefined
    property var items: []
    property string hint
    property real menuMaxHeight: 320
    property string accessibleName
    readonly property int currentIndex: {
        for (let i = 0; i < root.items.length; ++i) if (root.items[i].value === root.value) return i;
        return -1;
    }
    readonly property alias menu: menu

    signal edited(var value)

    function choose(index) {
        menu.close();
        const item = root.items[index];
        if (item && item.value !== undefined && item.value !== null) root.edited(item.value);
    }

    implicitWidth: 200
    implicitHeight: AppDensity.controlHeight

    Rectangle {
        anchors.fill: parent
        radius: 2
        antialiasing: true
        color: root.enabled ? AppPalette.surface : AppPalette.surfaceMuted
        border.width: (area.activeFocus || menu.opened ? 2 : 1) * ZoomScale.hairline
        border.color: !root.enabled ? AppPalette.border
                      : area.activeFocus || menu.opened ? AppPalette.focus
                      : area.hovered ? AppPalette.textSecondary : AppPalette.borderStrong

        StyledText {
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 11 - 34
            textStyle: AppTypography.body
            color: root.currentIndex >= 0 ? (root.enabled ? AppPalette.text : AppPalette.textMuted) : AppPalette.textMuted
            elide: Text.ElideRight
            text: root.currentIndex >= 0 ? root.items[root.currentIndex].label : root.hint
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: AppIcons.chevronDown
            size: 18
        }
    }

    PressableArea {
        id: area
        anchors.fill: parent
        accessibleRole: Accessible.ComboBox
        accessibleName: root.accessibleName
        Accessible.description: root.currentIndex >= 0 ? root.items[root.currentIndex].label : root.hint
        onActivated: menu.open()
    }

    AppPopup {
        id: menu
        objectName: "selectMenu"
        panel: box

        onAboutToOpen: {
            list.currentIndex = Math.max(0, root.currentIndex);
            root.place();
            Qt.callLater(root.place);
        }
        onOpenedChanged: if (menu.opened) list.forceActiveFocus()

        Rectangle {
            id: box
            width: root.width
            height: Math.min(root.menuMaxHeight, list.contentHeight + 8)
            radius: 2
            antialiasing: true
            color: AppPalette.surface
            border.width: ZoomScale.hairline
            border.color: AppPalette.borderStrong
            Accessible.role: Accessible.List

            BoxShadow {
                z: -1
                anchors.fill: parent
                anchors.margins: -pad
                color: AppPalette.alpha(AppPalette.shadowColor, 0.14)
                dy: 4
                blur: 12
                radius: 2
            }
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

            ListView {
                id: list
                x: 1
                y: 4
                width: parent.width - 2
                height: parent.height - 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                keyNavigationWraps: false
                model: root.items
                Keys.onReturnPressed: root.choose(list.currentIndex)
                Keys.onEnterPressed: root.choose(list.currentIndex)
                Keys.onSpacePressed: root.choose(list.currentIndex)

                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: list.width
                    height: 34
                    color: ListView.isCurrentItem ? AppPalette.selection : rowArea.containsMouse ? AppPalette.hover : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.label
                    Accessible.selected: index === root.currentIndex

                    StyledText {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24 - 26
                        textStyle: AppTypography.body
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: modelData.label
                    }
                    Icon {
                        visible: index === root.currentIndex
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppIcons.check
                        weight: 600
                        size: 18
                        color: AppPalette.primary
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.choose(index)
                    }
                }
            }
        }
    }

    // Below the field, or above it when the page has no room under it.
    function place() {
        if (!menu.parent) return;
        const p = root.mapToItem(menu.parent, 0, root.height + 4);
        box.x = Math.max(0, Math.min(menu.parent.width - box.width, p.x));
        box.y = p.y + box.height > menu.parent.height
                ? Math.max(0, root.mapToItem(menu.parent, 0, 0).y - 4 - box.height) : p.y;
    }

}
