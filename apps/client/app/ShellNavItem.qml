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
    // The to-do count, 0 for none, and its tone.
    property int count: 0
    property string tone: "warning"

    implicitHeight: root.vertical ? 56 : 36
    accessibleName: AppKeys.countedName(root.label, root.count > 0 ? root.count : null)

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

    AppBadge {
        objectName: "shellNavBadge"
        visible: root.count > 0
        x: root.vertical ? root.width / 2 + 6 : root.width - 10 - width
        y: root.vertical ? 4 : (root.height - height) / 2
        tone: root.tone
        label: root.count > 0 ? AppKeys.countLabel(root.count) : ""
        Accessible.ignored: true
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
