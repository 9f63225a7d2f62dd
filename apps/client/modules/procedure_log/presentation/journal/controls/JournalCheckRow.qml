import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A menu row with a check box: the leading slot (a grip or an empty box),
// the check mark, the label (muted when asked), a trailing slot, and a
// press that toggles without closing the menu.
Item {
    id: root

    property string label
    property bool checked: false
    property bool muted: false
    property string accessibleName: root.label
    property string disabledTooltip
    property alias leading: leadingSlot.data
    property alias trailing: trailingSlot.data
    property real leadingWidth: 0
    signal toggled

    implicitWidth: 280
    implicitHeight: AppDensity.compactControlHeight
    opacity: root.enabled ? 1 : 0.5

    PressableArea {
        id: press
        anchors.fill: parent
        accessibleName: root.accessibleName
        accessibleRole: Accessible.CheckBox
        Accessible.checked: root.checked
        Accessible.checkable: true
        onActivated: root.toggled()
    }
    Rectangle {
        anchors.fill: parent
        color: press.hovered ? AppPalette.hover : "transparent"
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6
        Item {
            id: leadingSlot
            width: root.leadingWidth
            height: parent.height
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 2
            color: root.checked ? AppPalette.primary : "transparent"
            border.width: root.checked ? 0 : 1
            border.color: AppPalette.borderStrong
            Icon {
                anchors.centerIn: parent
                visible: root.checked
                size: 14
                weight: 600
                color: AppPalette.primaryOn
                text: AppIcons.check
            }
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - root.leadingWidth - 22 - trailingSlot.width - 12
            textStyle: AppTypography.dense
            color: root.muted ? AppPalette.textMuted : AppPalette.text
            text: root.label
            elide: Text.ElideRight
        }
        Row {
            id: trailingSlot
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
        }
    }

    HoverHandler { id: hover }
    AppToolTip {
        target: root
        text: root.enabled ? "" : root.disabledTooltip
        hovered: hover.hovered
    }
}
