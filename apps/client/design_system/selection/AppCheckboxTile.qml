import QtQuick
import DesignSystem

// A check box with a title and a hint in a tile that lights on hover,
// pressed as one area; `interactive` off disables it (forbidden cursor,
// muted title). Reports the opposite of `value` through `toggled` and
// never changes `value` itself.
Item {
    id: root

    property string title
    property string hint
    property bool value: false
    property bool interactive: true
    readonly property alias area: area

    signal toggled(bool value)

    implicitWidth: 24 + 26 + texts.implicitWidth
    implicitHeight: Math.max(18, texts.implicitHeight) + 20

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: area.hovered ? AppPalette.hover : "transparent"
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    CheckboxIndicator {
        x: 12
        y: 10 + 2
        checked: root.value
        active: root.interactive
        focusShown: area.activeFocus
    }

    Column {
        id: texts
        x: 12 + 26
        y: 10
        width: root.width - 12 - 26 - 12
        spacing: 2
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            color: root.interactive ? AppPalette.text : AppPalette.textMuted
            wrapMode: Text.Wrap
            maximumLineCount: 3
            text: root.title
        }
        StyledText {
            visible: root.hint !== ""
            width: parent.width
            textStyle: AppTypography.caption
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: root.hint
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor

        PressableArea {
            id: area
            anchors.fill: parent
            enabled: root.interactive
            accessibleRole: Accessible.CheckBox
            accessibleName: root.title
            Accessible.description: root.hint
            Accessible.checkable: true
            Accessible.checked: root.value
            onActivated: root.toggled(!root.value)
        }
    }
}
