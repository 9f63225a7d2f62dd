import QtQuick
import DesignSystem

// A menu row with a check box: an optional leading control (an indent, a
// grip), the check box, the label and an optional trailing control (a
// count). Pressing it runs `tapAction` and leaves the menu open, so several
// rows toggle in a row; without an action the row is disabled, keeps its
// check state in the disabled look and shows the forbidden cursor.
Item {
    id: root

    property string label
    property bool checked: false
    property var tapAction: null
    property string semanticLabel
    property bool muted: false
    property alias leading: leadingSlot.data
    property alias trailing: trailingSlot.data
    readonly property bool interactive: root.tapAction !== null && root.tapAction !== undefined
    readonly property alias area: press

    implicitWidth: 280
    implicitHeight: AppDensity.compactControlHeight

    Rectangle {
        objectName: "checkRowBox"
        anchors.fill: parent
        color: press.activeFocus ? AppPalette.selection
               : press.hovered ? AppPalette.hover : Qt.rgba(AppPalette.hover.r, AppPalette.hover.g, AppPalette.hover.b, 0)
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    PressableArea {
        id: press
        anchors.fill: parent
        enabled: root.interactive
        accessibleName: root.semanticLabel !== "" ? root.semanticLabel : root.label
        accessibleRole: Accessible.CheckBox
        Accessible.checked: root.checked
        Accessible.checkable: true
        onActivated: root.tapAction()
    }
    // The disabled press area takes no pointer; this one only shows why.
    MouseArea {
        anchors.fill: parent
        visible: !root.interactive
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor
    }

    Row {
        id: content
        x: 12
        width: root.width - 24
        height: root.height
        spacing: 0

        Item {
            id: leadingSlot
            width: childrenRect.width
            height: parent.height
        }
        CheckboxIndicator {
            objectName: "checkRowBoxIndicator"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.checked
            active: root.interactive
        }
        Item { width: 10; height: 1 }
        StyledText {
            objectName: "checkRowLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, content.width - leadingSlot.width - 26
                            - (trailingSlot.width > 0 ? trailingSlot.width + 8 : 0))
            textStyle: AppTypography.dense
            color: root.interactive && !root.muted ? AppPalette.text : AppPalette.textSecondary
            text: root.label
            elide: Text.ElideRight
        }
        Item { width: trailingSlot.width > 0 ? 8 : 0; height: 1 }
        Row {
            id: trailingSlot
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
        }
    }
}
