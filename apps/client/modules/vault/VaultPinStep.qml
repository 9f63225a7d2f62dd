import QtQuick
import DesignSystem
import OrvaneApp

// Choosing or confirming a PIN (for a new vault or a restore): the PIN
// entry, its message under it, and "Retour".
Column {
    id: root

    property VaultFlowController controller
    property int step: -1
    readonly property bool choosing: root.step === VaultFlowController.ChoosePin
                                     || root.step === VaultFlowController.RestoreChoosePin

    spacing: 20

    VaultHeader {
        width: parent.width
        title: root.choosing ? VaultTexts.choosePinTitle : VaultTexts.confirmPinTitle
        subtitle: root.choosing ? VaultTexts.choosePinSubtitle : ""
    }
    PinEntry {
        objectName: "pinEntry"
        anchors.horizontalCenter: parent.horizontalCenter
        length: root.controller.pinLength
        value: root.controller.pin
        semanticLabel: VaultTexts.pinLabel
        deleteLabel: VaultTexts.deleteDigit
        inputEnabled: true
        error: root.controller.message !== ""
        onEdited: digits => root.controller.updatePin(digits)
        onCompleted: digits => root.controller.submitPin(digits)
    }
    InlineNotice {
        objectName: "pinMessage"
        visible: root.controller.message !== ""
        width: parent.width
        tone: "danger"
        emphasis: true
        live: true
        text: root.controller.message
    }
    AppButton {
        objectName: "back"
        anchors.horizontalCenter: parent.horizontalCenter
        variant: "ghost"
        label: VaultTexts.back
        action: function () { root.controller.back(); }
    }
}
