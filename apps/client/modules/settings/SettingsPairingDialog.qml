import QtQuick
import DesignSystem
import OrvaneSettings

// Adding a device: the pairing text as a QR code beside the recovery key.
// Showing it changes nothing; a click outside closes it.
AppDialog {
    id: root

    required property SettingsPageState pageState
    property int request: 0
    property string code
    property string pairingText

    function ask(request, args) {
        root.request = request;
        root.code = args.code;
        root.pairingText = args.text;
        root.open();
    }
    function finish() {
        root.close();
        root.pageState.dialogs.answer(root.request, null);
    }

    objectName: "pairingDialog"
    title: SettingsTexts.pairingTitle
    preferredWidth: 440
    scrollable: true
    onDismissed: root.pageState.dialogs.answer(root.request, null)

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 12
        text: SettingsTexts.pairingBody
    }
    Item { width: 1; height: 16 }
    // The QR code on white in both themes, with a margin that serves as
    // the symbol's quiet zone.
    Item {
        width: parent.width
        height: qrBox.height
        Rectangle {
            id: qrBox
            objectName: "pairingQrBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: qr.width + 24
            height: qr.height + 24
            radius: 4
            color: "#ffffff"
            border.width: ZoomScale.hairline
            border.color: AppPalette.rule
            PairingQrCode {
                id: qr
                objectName: "pairingQr"
                x: 12
                y: 12
                width: 220
                height: 220
                text: root.pairingText
            }
        }
    }
    Item { width: 1; height: 16 }
    SecretCodePanel {
        objectName: "pairingCode"
        width: parent.width
        code: root.code
    }
    Item { width: 1; height: 12 }
    InlineNotice {
        width: parent.width
        tone: "warning"
        emphasis: true
        text: SettingsTexts.pairingWarning
    }
    actions: DialogActions {
        confirmLabel: SettingsTexts.close
        confirmAction: function () { root.finish(); }
    }
}
