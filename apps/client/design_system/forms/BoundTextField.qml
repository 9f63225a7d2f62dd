import QtQuick
import DesignSystem

// A plain text bound to the caller's `value`: every keystroke passes the
// caller's `filters` (functions from the new and the old text to the text
// kept, in order) and reports the raw text through `edited`; the caller's
// value is put back, caret at the end, only while the field does not have
// the focus. One line, or a wrapping field of `minLines` to `maxLines`
// lines. The error text is the caller's.
FocusScope {
    id: root

    property string value
    property string hint
    property string errorText
    property var filters: []
    // Input-method hints; by default plain text for one line, multi-line
    // text otherwise.
    property int keyboardType: root.maxLines > 1 ? Qt.ImhMultiLine : Qt.ImhNone
    // The Enter key's action on a virtual keyboard (Qt.EnterKeyType).
    property int action: Qt.EnterKeyDefault
    // "none", "sentences", "words" or "characters": a hint for the input
    // method's automatic capitals.
    property string capitalization: "sentences"
    property int maxLines: 1
    property int minLines: 1
    property bool autofocus: false
    property textStyle textStyle: AppTypography.body
    property string accessibleName
    readonly property var input: loader.item ? loader.item.input : null
    readonly property string shownText: loader.item ? loader.item.text : ""
    readonly property alias model: model

    signal edited(string text)
    // Enter in a one-line field, with the text shown.
    signal submitted(string text)

    // Types `text` as one edit (paste), as the user would.
    function type(text) {
        root.input.text = text;
        root.accept(text);
    }

    function accept(typed) {
        let kept = typed;
        for (const filter of root.filters) kept = filter(kept, model.text);
        if (kept !== root.input.text) root.show(kept, kept.length);
        model.edit(kept);
    }

    function show(text, caret) {
        loader.replacing = true;
        root.input.text = text;
        root.input.cursorPosition = caret;
        loader.replacing = false;
    }

    implicitWidth: 200
    implicitHeight: loader.implicitHeight
    activeFocusOnTab: false

    readonly property int hints: {
        let h = root.keyboardType;
        if (root.capitalization === "none") h |= Qt.ImhNoAutoUppercase;
        else if (root.capitalization === "characters") h |= Qt.ImhPreferUppercase;
        return h;
    }

    Loader {
        id: loader
        property bool replacing: false
        width: root.width
        focus: true
        sourceComponent: root.maxLines > 1 ? areaField : lineField
        onLoaded: {
            root.show(model.text, model.text.length);
            if (root.autofocus) root.forceActiveFocus();
        }
    }

    Component {
        id: lineField
        AppTextField {
            id: line
            hint: root.hint
            errorText: root.errorText
            accessibleName: root.accessibleName
            textStyle: root.textStyle
            focus: true
            input.focus: true
            input.inputMethodHints: root.hints
            input.EnterKey.type: root.action
            onAccepted: root.submitted(line.text)
            Connections {
                target: line.input
                function onTextEdited() { root.accept(line.text); }
            }
        }
    }

    Component {
        id: areaField
        AppTextArea {
            id: area
            hint: root.hint
            errorText: root.errorText
            accessibleName: root.accessibleName
            textStyle: root.textStyle
            minLines: Math.min(root.minLines, root.maxLines)
            maxLines: root.maxLines
            focus: true
            input.focus: true
            input.inputMethodHints: root.hints
            input.EnterKey.type: root.action
            Connections {
                target: area.input
                function onTextChanged() { if (!loader.replacing) root.accept(area.text); }
            }
        }
    }

    Connections {
        target: root.input
        function onActiveFocusChanged() { model.focused = root.input.activeFocus; }
    }

    ValueInputModel {
        id: model
        kind: ValueInputModel.Text
        value: root.value
        onEdited: value => root.edited(value)
        onTextReplaced: {
            if (root.input && root.input.text !== model.text) root.show(model.text, model.caret);
        }
    }
}
