import QtQuick
import DesignSystem

// The top of every step: the application's icon (welcome) or a lock in a
// tile, the title as a heading and the subtitle when there is one.
Column {
    id: root

    property string title
    property string subtitle
    property bool brand: false
    property string icon: AppIcons.lock

    spacing: 12

    BrandAppIcon {
        visible: root.brand
        size: 48
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Rectangle {
        visible: !root.brand
        width: 44
        height: 44
        radius: 10
        color: AppPalette.surfaceMuted
        anchors.horizontalCenter: parent.horizontalCenter
        Icon {
            anchors.centerIn: parent
            size: 22
            weight: 500
            text: root.icon
            color: AppPalette.text
        }
    }
    StyledText {
        width: parent.width
        textStyle: AppTypography.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 4
        text: root.title
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
        Accessible.ignored: false
    }
    StyledText {
        visible: root.subtitle !== ""
        width: parent.width
        textStyle: AppTypography.note
        pixelSize: 14
        color: AppPalette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 8
        text: root.subtitle
    }
}
