import QtQuick
import DesignSystem

// A check box with its label, pressed as one row; reports the opposite of
// `value` through `toggled` and never changes `value` itself.
Item {
    id: root

    property bool value: false
    property string label

    signal toggled(bool value)

    implicitWidth: 26 + text.implicitWidth
    implicitHeight: Math.max(18, text.implicitHeight)

    CheckboxIndicator {
        y: 2
        checked: root.value
        focusShown: area.activeFocus
    }

    StyledText {
        id: text
        x: 26
        width: root.width - 26
        textStyle: AppTypography.body
        wrapMode: Text.Wrap
        maximumLineCount: 10
        text: root.label
    }

    PressableArea {
        id: area
        anchors.fill: parent
        accessibleRole: Accessible.CheckBox
        accessibleName: root.label
        Accessible.checkable: true
        Accessible.checked: root.value
        onActivated: root.toggled(!root.value)
    }
}
