import QtQuick
import DesignSystem

// A field bound to a typed value owned by the caller: every edit goes
// through the model (filter, mask, commit), which reports committed values
// through `edited`; the caller's `value` is put back into the text only
// while the field does not have the focus.
AppTextField {
    id: root

    property alias kind: model.kind
    property alias value: model.value
    property alias invalidMessage: model.invalidMessage
    property alias required: model.required
    readonly property alias model: model

    signal edited(var value)

    // Types `text` as one edit (paste), as the user would.
    function type(text) {
        root.input.text = text;
        model.edit(text);
    }

    textStyle: AppTypography.numeric
    errorText: model.errorText
    Component.onCompleted: root.input.text = model.text

    Connections {
        target: root.input
        function onTextEdited() { model.edit(root.input.text); }
        function onActiveFocusChanged() { model.focused = root.input.activeFocus; }
    }

    ValueInputModel {
        id: model
        onEdited: value => root.edited(value)
        onTextReplaced: {
            if (root.input.text !== model.text) root.input.text = model.text;
            root.input.cursorPosition = model.caret;
        }
    }
}
