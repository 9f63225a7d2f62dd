import QtQuick
import DesignSystem
import OrvaneSettings

// "Sécurité": the automatic lock delay, biometric unlock where the device
// offers it, and the recovery key, PIN and lock buttons.
AppCard {
    id: root

    required property SettingsPageState pageState

    title: SettingsTexts.security

    Column {
        width: parent.width
        spacing: 12

        LabeledField {
            width: parent.width
            label: SettingsTexts.autoLock
            AppSelect {
                objectName: "autoLockSelect"
                width: Math.min(240, parent.width)
                accessibleName: SettingsTexts.autoLock
                items: root.pageState.autoLockOptions
                value: root.pageState.autoLockValue
                onEdited: value => root.pageState.selectAutoLock(value)
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            maximumLineCount: 12
            text: root.pageState.autoLockHint
        }
        AppSwitchRow {
            objectName: "biometricSwitch"
            visible: root.pageState.biometricRow !== "none"
            width: parent.width
            label: root.pageState.biometricTitle
            hint: root.pageState.biometricHint
            value: root.pageState.biometricEnabled
            interactive: root.pageState.biometricRow === "available"
            onToggled: value => root.pageState.setBiometricUnlock(value)
        }
        Flow {
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "showRecovery"
                variant: "secondary"
                icon: root.pageState.icons.show
                label: SettingsTexts.showRecovery
                action: function () { root.pageState.showRecovery(); }
            }
            AppButton {
                objectName: "renewRecovery"
                variant: "secondary"
                icon: root.pageState.icons.renew
                label: SettingsTexts.renewRecovery
                action: function () { root.pageState.renewKey(); }
            }
            AppButton {
                objectName: "changePin"
                variant: "secondary"
                icon: root.pageState.icons.pin
                label: SettingsTexts.changePin
                action: function () { root.pageState.changePin(); }
            }
            AppButton {
                objectName: "lockNow"
                icon: root.pageState.icons.lock
                label: SettingsTexts.lockNow
                action: function () { root.pageState.lock(); }
            }
        }
    }
}
