import QtQuick
import DesignSystem

// A search (or add) entry: the leading icon at 18 pixels, the hint, and,
// when the caller gives a `clearAction`, a clear button (close icon, its
// `clearLabel` as tooltip and name) that takes part in Tab. The text is
// the field's own; every keystroke is reported through `edited`.
AppTextField {
    id: root

    property string icon: AppIcons.search
    property var clearAction: null
    property string clearLabel: DesignTexts.clear
    // Input-method hints; the plain text keyboard by default.
    property int keyboardType: Qt.ImhNone
    // The Enter key's action on a virtual keyboard (Qt.EnterKeyType).
    property int action: Qt.EnterKeyDefault
    // "none", "sentences", "words" or "characters".
    property string capitalization: "sentences"
    property bool autofocus: false

    signal edited(string text)
    // Enter, with the text shown.
    signal submitted(string text)
    // Enter, before `submitted`.
    signal editingComplete

    leadingIcon: root.icon
    input.inputMethodHints: root.keyboardType
                            | (root.capitalization === "none" ? Qt.ImhNoAutoUppercase
                               : root.capitalization === "characters" ? Qt.ImhPreferUppercase : 0)
    input.EnterKey.type: root.action
    onAccepted: {
        root.editingComplete();
        root.submitted(root.text);
    }
    Component.onCompleted: if (root.autofocus) root.input.forceActiveFocus()

    Connections {
        target: root.input
        function onTextEdited() { root.edited(root.text); }
    }

    suffix: Loader {
        active: root.clearAction !== null && root.clearAction !== undefined
        sourceComponent: AppIconButton {
            objectName: "clearButton"
            size: 30
            icon: AppIcons.close
            label: root.clearLabel
            focusable: true
            action: root.clearAction
        }
    }
}
