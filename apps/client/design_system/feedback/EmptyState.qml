import QtQuick
import DesignSystem

// What a place shows when it has nothing to show: a large icon tile, a
// title, an optional note and an optional button, centred within at most
// 360 pixels, scrolling when the height is short.
Item {
    id: root

    property string icon
    property string title
    property string note
    // An AppButton, or null for none; the empty state places it.
    property Item action: null

    readonly property real contentWidth: Math.min(360, Math.max(0, root.width - 48))

    implicitWidth: 360 + 48
    implicitHeight: column.implicitHeight + 48

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            width: root.contentWidth

            IconTile {
                objectName: "emptyStateTile"
                anchors.horizontalCenter: parent.horizontalCenter
                icon: root.icon
                size: IconTileSize.Large
            }
            Item { width: 1; height: 16 }
            StyledText {
                objectName: "emptyStateTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.title
                text: root.title
                Accessible.ignored: false
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
            Item { width: 1; height: 6; visible: root.note !== "" }
            StyledText {
                objectName: "emptyStateNote"
                visible: root.note !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.note
                pixelSize: 14
                color: AppPalette.textSecondary
                text: root.note
                Accessible.ignored: !visible
                Accessible.role: Accessible.StaticText
                Accessible.name: root.note
            }
            Item { width: 1; height: 20; visible: root.action !== null }
            Item {
                id: slot
                objectName: "emptyStateAction"
                visible: root.action !== null
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.action ? root.action.implicitWidth : 0
                height: root.action ? root.action.implicitHeight : 0
                children: root.action ? [root.action] : []
            }
        }
    }
}
