import QtQuick
import DesignSystem
import OrvaneApp

// The sync status: a dot in the phase's colour and the caption on one line;
// the detail lines in the tooltip.
Item {
    id: root

    required property AppNavigator navigator

    implicitHeight: 20
    Accessible.role: Accessible.StaticText
    Accessible.name: root.navigator.syncAccessibleName

    Row {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: AppPalette.blend >= 0 ? AppPalette.named(root.navigator.syncColour) : "transparent"
        }

        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 14
            textStyle: AppTypography.caption
            text: root.navigator.syncCaption
        }
    }

    HoverHandler {
        id: hover
    }

    AppToolTip {
        target: root
        hovered: hover.hovered
        text: root.navigator.syncTooltip
    }
}
