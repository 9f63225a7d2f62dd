import QtQuick
import DesignSystem
import OrvaneSettings

// The confirmation of a reset or an erase: its button waits for the box
// "J’ai compris…"; a dismissed dialog answers no.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0
    property string message
    property string warning
    property string confirmLabel
    property bool understood: false

    function ask(request, args) {
        root.request = request;
        root.title = args.title;
        root.message = args.message;
        root.warning = args.warning;
        root.confirmLabel = args.confirm;
        root.understood = false;
        root.open();
    }
    function finish(confirmed) {
        root.close();
        root.pageState.dialogs.answer(root.request, confirmed);
    }

    objectName: "resetDialog"
    preferredWidth: 440
    onDismissed: root.pageState.dialogs.answer(root.request, false)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: root.message
    }
    Item { width: 1; height: 12 }
    AppCheckboxTile {
        objectName: "understood"
        width: parent.width
        title: SettingsTexts.irreversible
        hint: root.warning
        value: root.understood
        onToggled: value => root.understood = value
    }
    actions: DialogActions {
        cancelLabel: SettingsTexts.cancel
        cancelAction: function () { root.finish(false); }
        confirmLabel: root.confirmLabel
        confirmAction: root.understood ? function () { root.finish(true); } : null
        destructive: true
    }
}
