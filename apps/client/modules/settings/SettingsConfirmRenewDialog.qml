import QtQuick
import DesignSystem
import OrvaneSettings

// Whether to renew the recovery key; a dismissed dialog answers no.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0

    function ask(request, args) {
        root.request = request;
        root.open();
    }
    function finish(renew) {
        root.close();
        root.pageState.dialogs.answer(root.request, renew);
    }

    objectName: "confirmRenewDialog"
    title: SettingsTexts.renewTitle
    preferredWidth: 440
    onDismissed: root.pageState.dialogs.answer(root.request, false)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: SettingsTexts.renewBody
    }
    actions: DialogActions {
        cancelLabel: SettingsTexts.cancel
        cancelAction: function () { root.finish(false); }
        confirmLabel: SettingsTexts.renew
        confirmAction: function () { root.finish(true); }
    }
}
