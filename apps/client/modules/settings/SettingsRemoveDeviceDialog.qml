import QtQuick
import DesignSystem
import OrvaneSettings

// Removing a linked device, with or without renewing the recovery key; a
// dismissed dialog removes nothing.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0
    property string name
    property bool renew: false

    function ask(request, args) {
        root.request = request;
        root.name = args.name;
        root.renew = false;
        root.open();
    }
    function finish(choice) {
        root.close();
        root.pageState.dialogs.answer(root.request, choice);
    }

    objectName: "removeDeviceDialog"
    title: SettingsTexts.removeTitle
    preferredWidth: 440
    onDismissed: root.pageState.dialogs.answer(root.request, null)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: root.pageState.dialogs.removeDeviceBody(root.name)
    }
    Item { width: 1; height: 12 }
    AppCheckboxTile {
        objectName: "renewToo"
        width: parent.width
        title: SettingsTexts.renewToo
        hint: SettingsTexts.renewTooHint
        value: root.renew
        onToggled: value => root.renew = value
    }
    actions: DialogActions {
        cancelLabel: SettingsTexts.cancel
        cancelAction: function () { root.finish(null); }
        confirmLabel: SettingsTexts.remove
        confirmAction: function () { root.finish(root.renew ? "removeAndRenewKey" : "remove"); }
    }
}
