import QtQuick
import DesignSystem

// An icon on a soft primary square, in one of the three IconTileSize sizes.
Rectangle {
    id: root

    property string icon
    property int size: IconTileSize.Large

    implicitWidth: IconTileSize.tileSide(root.size)
    implicitHeight: IconTileSize.tileSide(root.size)
    width: root.implicitWidth
    height: root.implicitHeight
    radius: 2
    color: AppPalette.primarySoft
    Accessible.ignored: true

    Icon {
        objectName: "tileIcon"
        anchors.centerIn: parent
        text: root.icon
        size: IconTileSize.iconSide(root.size)
        color: AppPalette.primary
    }
}
