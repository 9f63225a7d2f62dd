import QtQuick
import DesignSystem

// A label, an optional hint and an on/off switch, pressed as one row.
// `interactive` off disables it (forbidden cursor, muted label).
Item {
    id: root

    property string label
    property string hint
    property bool value: false
    property bool interactive: true
    readonly property bool on: root.value && root.interactive

    signal toggled(bool value)

    implicitWidth: texts.implicitWidth + 16 + track.width
    implicitHeight: Math.max(texts.implicitHeight, track.height) + 20

    Column {
        id: texts
        y: 10
        width: root.width - 16 - track.width
        spacing: 2
        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            color: root.interactive ? AppPalette.text : AppPalette.textMuted
            text: root.label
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

    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 20
        radius: 2
        border.width: ZoomScale.hairline
        antialiasing: true
        color: root.on ? AppPalette.action : AppPalette.surfaceMuted
        border.color: root.on ? AppPalette.action : AppPalette.borderStrong
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }

        Rectangle {
            width: 14
            height: 14
            radius: 1
            y: 3
            x: root.value ? track.width - 3 - width : 3
            color: root.on ? AppPalette.actionOn : AppPalette.textMuted
            Behavior on x { NumberAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
        }

        FocusRing { shown: area.activeFocus }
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
            accessibleName: root.label
            Accessible.description: root.hint
            Accessible.checkable: true
            Accessible.checked: root.value
            onActivated: root.toggled(!root.value)
        }
    }
}
