import QtQuick
import DesignSystem

// The title bar of a side panel: icon, title (one line, shrinking first)
// with its count badge, an optional subtitle line under it, then the menu
// and the close button ("Fermer") when `closeAction` is given.
Rectangle {
    id: root

    property string title
    property string icon
    property var count: undefined
    property alias subtitle: subtitleSlot.data
    property alias menu: menuSlot.data
    property var closeAction: null
    readonly property bool hasCount: root.count !== undefined && root.count !== null

    implicitWidth: 360
    implicitHeight: 18 + Math.max(column.height, closeButton.visible ? closeButton.height : 0, menuSlot.height) + 14 + 1
    color: AppPalette.surface

    Icon {
        id: glyph
        visible: root.icon !== ""
        x: 20
        y: 18 + 3
        size: 20
        text: root.icon
        color: AppPalette.primary
    }
    Column {
        id: column
        x: glyph.visible ? 20 + 20 + 8 : 20
        y: 18
        width: parent.width - x - 12 - (menuSlot.width > 0 ? menuSlot.width + 4 : 0)
               - (closeButton.visible ? closeButton.width : 0)
        spacing: 0
        Row {
            spacing: 8
            width: parent.width
            StyledText {
                objectName: "panelTitle"
                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                textStyle: AppTypography.title
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
            AppBadge {
                id: badge
                objectName: "countBadge"
                visible: root.hasCount
                anchors.verticalCenter: parent.verticalCenter
                tone: "info"
                label: root.hasCount ? String(root.count) : ""
            }
        }
        Item { visible: subtitleSlot.children.length > 0; width: 1; height: 4 }
        Item {
            id: subtitleSlot
            visible: children.length > 0
            width: parent.width
            height: childrenRect.height
        }
    }
    Item {
        id: menuSlot
        anchors.right: closeButton.visible ? closeButton.left : parent.right
        anchors.rightMargin: closeButton.visible ? 4 : 12
        y: 18
        width: childrenRect.width
        height: childrenRect.height
    }
    AppIconButton {
        id: closeButton
        visible: root.closeAction !== null
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 18 - (height - 24) / 2
        icon: AppIcons.close
        label: DesignTexts.close
        focusable: true
        action: root.closeAction
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: ZoomScale.hairline
        color: AppPalette.rule
    }
}
