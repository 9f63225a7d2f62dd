import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The password of an encrypted backup; a wrong one keeps the dialog open
// with the text selected, so that typing replaces it.
AppDialog {
    id: root

    property BackupController controller
    property bool shown: false
    readonly property bool busy: root.controller !== null && root.controller.unlockBusy

    title: DataPageTexts.unlockTitle
    preferredWidth: 440
    dismissable: false
    onDismissed: if (root.controller) root.controller.cancelPassword()

    function start() {
        field.text = "";
        root.shown = false;
        root.open();
        field.input.forceActiveFocus();
    }
    function rejected() {
        field.input.forceActiveFocus();
        field.input.selectAll();
    }
    function submit() {
        if (root.busy || field.text === "") return;
        root.controller.submitPassword(field.text);
    }

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: DataPageTexts.unlockText
    }
    PasswordField {
        id: field
        objectName: "backupPassword"
        width: parent.width
        label: DataPageTexts.password
        autofillHint: "password"
        autofocus: true
        readOnly: root.busy
        textVisible: root.shown
        toggleVisibilityAction: function () { root.shown = !root.shown; }
        errorText: root.controller ? root.controller.unlockError : ""
        action: Qt.EnterKeyDone
        onSubmitted: root.submit()
    }
    actions: DialogActions {
        cancelLabel: DataPageTexts.cancel
        cancelAction: root.busy ? null : function () { root.controller.cancelPassword(); root.close(); }
        confirmLabel: DataPageTexts.importAction
        busy: root.busy
        confirmAction: field.text !== "" ? function () { root.submit(); } : null
    }
}
