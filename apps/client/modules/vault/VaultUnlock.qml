import QtQuick
import DesignSystem
import OrvaneApp

// Unlocking with the PIN: the countdown or the failure under the entry
// (disabled while the countdown runs), the biometric key where it can be
// used, its failure as a warning, and "Code PIN oublié ?".
Column {
    id: root

    property VaultFlowController controller

    spacing: 20

    VaultHeader {
        width: parent.width
        title: VaultTexts.unlockTitle
    }
    PinEntry {
        objectName: "pinEntry"
        anchors.horizontalCenter: parent.horizontalCenter
        length: root.controller.pinLength
        value: root.controller.pin
        semanticLabel: VaultTexts.pinLabel
        deleteLabel: VaultTexts.deleteDigit
        inputEnabled: root.controller.pinEnabled
        error: root.controller.message !== ""
        action: root.controller.canUnlockWithBiometrics
                ? { icon: AppIcons.fingerprint, label: root.controller.biometricLabel,
                    onPressed: function () { root.controller.unlockWithBiometrics(); } }
                : null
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
    InlineNotice {
        objectName: "biometricNotice"
        visible: root.controller.notice !== ""
        width: parent.width
        tone: "warning"
        emphasis: true
        live: true
        text: root.controller.notice
    }
    AppButton {
        objectName: "forgotPin"
        anchors.horizontalCenter: parent.horizontalCenter
        variant: "ghost"
        label: VaultTexts.forgotPin
        action: function () { root.controller.startRestore(); }
    }
}
