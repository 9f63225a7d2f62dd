import QtQuick
import DesignSystem

// A password or passphrase entry: a floating label inside the field, the
// text masked with "•" unless the caller's `textVisible` is set, and an eye
// button (in Tab, after the text, unless `toggleInTab` is off) that asks
// the caller to toggle it through `toggleVisibilityAction`. Fields that
// share one toggle leave it out of Tab on all but the last, so that Tab
// goes from field to field and then to the toggle. The supporting text, or the error text, sits
// under the field on up to 3 lines. Predictive text and automatic capitals
// are off; a read-only masked text cannot be selected.
AppTextField {
    id: root

    property string label
    property bool textVisible: false
    property var toggleVisibilityAction: null
    property bool toggleInTab: true
    property string showLabel: DesignTexts.showPassword
    property string hideLabel: DesignTexts.hidePassword
    // "password" for an existing secret, "newPassword" for a new one. Qt has
    // no desktop autofill interface; the hint only marks the data sensitive.
    property string autofillHint: "password"
    property bool readOnly: false
    property bool autofocus: false
    // The Enter key's action on a virtual keyboard (Qt.EnterKeyType).
    property int action: Qt.EnterKeyDefault
    readonly property bool masked: !root.textVisible

    signal edited(string text)
    // Enter, with the text.
    signal submitted(string text)

    floatingLabel: root.label
    accessibleName: root.label
    // Qt Quick announces no name for a masked entry, whatever it is given:
    // the label is also its description and names the group it sits in.
    accessibleDescription: root.message !== "" ? root.label + ". " + root.message : root.label
    Accessible.role: Accessible.Grouping
    Accessible.name: root.label
    input.echoMode: root.masked ? TextInput.Password : TextInput.Normal
    input.passwordCharacter: "•"
    input.readOnly: root.readOnly
    input.selectByMouse: !(root.readOnly && root.masked)
    input.inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                            | (root.masked ? Qt.ImhHiddenText : 0)
    input.EnterKey.type: root.action
    onAccepted: root.submitted(root.text)
    Component.onCompleted: if (root.autofocus) root.input.forceActiveFocus()

    Connections {
        target: root.input
        function onTextEdited() { root.edited(root.text); }
        function onSelectedTextChanged() {
            if (root.readOnly && root.masked && root.input.selectedText !== "") root.input.deselect();
        }
    }

    suffix: AppIconButton {
        objectName: "visibilityButton"
        size: 30
        icon: root.masked ? AppIcons.visibility : AppIcons.visibilityOff
        label: root.masked ? root.showLabel : root.hideLabel
        focusable: root.toggleInTab
        action: root.toggleVisibilityAction
    }
}
