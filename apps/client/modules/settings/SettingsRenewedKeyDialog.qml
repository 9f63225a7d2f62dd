import QtQuick
import DesignSystem
import OrvaneSettings

// The new recovery key after a renewal. Neither a click outside nor Escape
// closes it: only "J’ai noté la clé", after which the app locks.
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

    objectName: "renewedKeyDialog"
    title: SettingsTexts.renewedTitle
    preferredWidth: 420
    dismissable: false

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: SettingsTexts.renewedBody
    }
    Item { width: 1; height: 16 }
    SecretCodePanel {
        objectName: "renewedCode"
        width: parent.width
        code: root.code
    }
    actions: DialogActions {
        confirmLabel: SettingsTexts.keyNoted
        confirmAction: function () {
            root.close();
            root.pageState.dialogs.answer(root.request, null);
        }
    }
}
