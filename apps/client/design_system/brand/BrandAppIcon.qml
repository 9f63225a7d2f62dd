import QtQuick
import DesignSystem

// The mark on a rounded tile that follows only the theme's brightness.
Rectangle {
    id: root

    property real size: 48

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size
    radius: 10.7376 * root.size / 48
    color: AppPalette.dark ? "#FF16202A" : "#FFF6F6F3"
    border.width: ZoomScale.hairline
    border.color: AppPalette.dark ? root.color : "#1F16202A"
    antialiasing: true
    Accessible.ignored: true

    BrandMark {
        anchors.centerIn: parent
        width: root.size * 0.75
        height: root.size * 0.75
        strokeWidth: 3.5
        color: AppPalette.dark ? "#FFF6F6F3" : "#FF16202A"
        accent: AppPalette.dark ? "#FF3FB27E" : "#FF2E9A68"
    }
}
