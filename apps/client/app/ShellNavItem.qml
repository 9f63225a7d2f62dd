import QtQuick
import DesignSystem

// One destination of the shell's navigation: icon and label, selected or
// not, with the to-do count when it has one.
PressableArea {
    id: root

    property string icon
    property string label
    property bool selected: false
    property bool vertical: false

    implicitHeight: root.vertical ? 56 : 36
    accessibleName: root.label

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.selected ? AppPalette.primarySoft : root.hovered ? AppPalette.hover : "transparent"
    }

    Row {
        visible: !root.vertical
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 10

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            weight: root.selected ? 500 : 300
            color: root.selected ? AppPalette.primary : AppPalette.textSecondary
        }

        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: root.selected ? AppTypography.bodyStrong : AppTypography.body
            color: root.selected ? AppPalette.primary : AppPalette.text
            text: root.label
        }
    }

    Column {
        visible: root.vertical
        anchors.centerIn: parent
        spacing: 2

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.icon
            weight: root.selected ? 500 : 300
            color: root.selected ? AppPalette.primary : AppPalette.textSecondary
        }

        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: AppTypography.caption
            color: root.selected ? AppPalette.primary : AppPalette.textSecondary
            text: root.label
        }
    }
}
