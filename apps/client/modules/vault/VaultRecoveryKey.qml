import QtQuick
import DesignSystem
import OrvaneApp

// The new vault's recovery key, to keep before going on: "Continuer" waits
// for the acknowledgement. When the device secret could not be stored, a
// warning says that only the key opens the vault on this device.
Column {
    id: root

    property VaultFlowController controller

    spacing: 20

    VaultHeader {
        width: parent.width
        icon: AppIcons.lock
        title: VaultTexts.recoveryTitle
        subtitle: VaultTexts.recoverySubtitle
    }
    SecretCodePanel {
        objectName: "recoveryKey"
        width: parent.width
        code: root.controller.recoveryCode
        copyLabel: VaultTexts.copy
        copiedMessage: VaultTexts.copied
    }
    InlineNotice {
        objectName: "secretWarning"
        visible: root.controller.notice !== ""
        width: parent.width
        tone: "warning"
        emphasis: true
        live: true
        text: root.controller.notice
    }
    AppCheckbox {
        objectName: "acknowledge"
        width: parent.width
        value: root.controller.recoveryAcknowledged
        label: VaultTexts.recoveryAcknowledgement
        onToggled: value => root.controller.acknowledgeRecovery(value)
    }
    AppButton {
        objectName: "continue"
        width: parent.width
        expand: true
        label: VaultTexts.continueLabel
        action: root.controller.recoveryAcknowledged ? function () { root.controller.finish(); } : null
    }
}
