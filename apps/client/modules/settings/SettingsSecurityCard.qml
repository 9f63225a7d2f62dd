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
                items: root.pageState.security.autoLockOptions
                value: root.pageState.security.autoLockValue
                onEdited: value => root.pageState.security.selectAutoLock(value)
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            maximumLineCount: 12
            text: root.pageState.security.autoLockHint
        }
        AppSwitchRow {
            objectName: "biometricSwitch"
            visible: root.pageState.security.biometricRow !== SettingsSecurityState.NoBiometrics
            width: parent.width
            label: root.pageState.security.biometricTitle
            hint: root.pageState.security.biometricHint
            value: root.pageState.security.biometricEnabled
            interactive: root.pageState.security.biometricRow === SettingsSecurityState.BiometricsAvailable
            onToggled: value => root.pageState.security.setBiometricUnlock(value)
        }
        Flow {
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "showRecovery"
                variant: "secondary"
                icon: root.pageState.icons.show
                label: SettingsTexts.showRecovery
                action: function () { root.pageState.security.showRecovery(); }
            }
            AppButton {
                objectName: "renewRecovery"
                variant: "secondary"
                icon: root.pageState.icons.renew
                label: SettingsTexts.renewRecovery
                action: function () { root.pageState.security.renewKey(); }
            }
            AppButton {
                objectName: "changePin"
                variant: "secondary"
                icon: root.pageState.icons.pin
                label: SettingsTexts.changePin
                action: function () { root.pageState.security.changePin(); }
            }
            AppButton {
                objectName: "lockNow"
                icon: root.pageState.icons.lock
                label: SettingsTexts.lockNow
                action: function () { root.pageState.security.lock(); }
            }
        }
    }
}
