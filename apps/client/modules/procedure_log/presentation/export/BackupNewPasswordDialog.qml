import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The new backup password and its confirmation; the controller says what
// is wrong once a submit was tried, and the errors follow the typing. The
// two fields share one show/hide toggle: Tab goes from the password to its
// confirmation, then to the toggle at the end of the confirmation.
AppDialog {
    id: root

    property BackupController controller
    property bool attempted: false
    property bool shown: false
    readonly property var state: root.controller
                                 ? root.controller.newPasswordState(first.text, second.text, root.attempted)
                                 : ({ passwordError: "", confirmationError: "", valid: false })

    signal chosen(string password)

    objectName: "newPasswordDialog"
    title: DataPageTexts.newPasswordTitle
    preferredWidth: 460

    function start() {
        first.text = "";
        second.text = "";
        root.attempted = false;
        root.shown = false;
        root.open();
    }
    function submit() {
        root.attempted = true;
        if (!root.state.valid) return;
        const password = first.text;
        root.close();
        first.text = "";
        second.text = "";
        root.chosen(password);
    }

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: DataPageTexts.newPasswordText
    }
    PasswordField {
        id: first
        objectName: "newPassword"
        width: parent.width
        label: DataPageTexts.password
        autofillHint: "newPassword"
        autofocus: true
        textVisible: root.shown
        toggleVisibilityAction: function () { root.shown = !root.shown; }
        toggleInTab: false
        supportingText: root.controller ? DataPageTexts.passwordRule(root.controller.minPasswordLength) : ""
        errorText: root.state.passwordError
        action: Qt.EnterKeyNext
        onSubmitted: second.input.forceActiveFocus()
    }
    PasswordField {
        id: second
        objectName: "confirmPassword"
        width: parent.width
        label: DataPageTexts.confirmPassword
        autofillHint: "newPassword"
        textVisible: root.shown
        toggleVisibilityAction: function () { root.shown = !root.shown; }
        errorText: root.state.confirmationError
        action: Qt.EnterKeyDone
        onSubmitted: root.submit()
    }
    InlineNotice {
        width: parent.width
        tone: "warning"
        text: DataPageTexts.forgottenPasswordWarning
    }
    actions: DialogActions {
        cancelLabel: DataPageTexts.cancel
        cancelAction: function () { root.close(); }
        confirmLabel: DataPageTexts.createBackup
        confirmAction: function () { root.submit(); }
    }
}
