import QtQuick
import DesignSystem
import OrvaneSettings

// The recovery key renewed on another device, typed or pasted (a whole
// pairing text too); "Continuer" needs a text that is not blank.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0
    property string typed
    readonly property bool canContinue: root.typed.trim() !== ""

    function ask(request, args) {
        root.request = request;
        root.typed = "";
        root.open();
        field.forceActiveFocus();
    }
    function finish(result) {
        root.close();
        root.pageState.dialogs.answer(root.request, result);
    }
    function submit() {
        if (root.canContinue) root.finish(root.typed.trim());
    }

    objectName: "keyEntryDialog"
    title: SettingsTexts.renewedKeyTitle
    preferredWidth: 440
    onDismissed: root.pageState.dialogs.answer(root.request, null)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: SettingsTexts.renewedKeyBody
    }
    Item { width: 1; height: 12 }
    BoundTextField {
        id: field
        objectName: "renewedKeyField"
        width: parent.width
        hint: SettingsTexts.recoveryKeyHint
        accessibleName: SettingsTexts.recoveryKeyHint
        value: root.typed
        minLines: 2
        maxLines: 3
        capitalization: "characters"
        textStyle: AppTypography.code
        onEdited: text => root.typed = text
        onSubmitted: root.submit()
    }
    actions: DialogActions {
        cancelLabel: SettingsTexts.cancel
        cancelAction: function () { root.finish(null); }
        confirmLabel: SettingsTexts.continueLabel
        confirmAction: root.canContinue ? function () { root.submit(); } : null
    }
}
