import QtQuick
import DesignSystem
import OrvaneSettings

// The recovery key, shown after the PIN; a click outside closes it.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0
    property string code

    function ask(request, args) {
        root.request = request;
        root.code = args.code;
        root.open();
    }
    function finish() {
        root.close();
        root.pageState.dialogs.answer(root.request, null);
    }

    objectName: "recoveryDialog"
    title: SettingsTexts.recoveryTitle
    preferredWidth: 420
    onDismissed: root.pageState.dialogs.answer(root.request, null)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: SettingsTexts.recoveryBody
    }
    Item { width: 1; height: 16 }
    SecretCodePanel {
        objectName: "recoveryCode"
        width: parent.width
        code: root.code
    }
    actions: DialogActions {
        confirmLabel: SettingsTexts.close
        confirmAction: function () { root.finish(); }
    }
}
