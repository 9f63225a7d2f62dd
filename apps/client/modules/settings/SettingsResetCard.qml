import QtQuick
import DesignSystem
import OrvaneSettings

// "Réinitialisation": reset this device and, while sync is on, erase the
// data on every device.
AppCard {
    id: root

    required property SettingsPageState pageState

    title: SettingsTexts.reset

    Column {
        width: parent.width
        spacing: 12
        SettingsResetRow {
            width: parent.width
            icon: root.pageState.icons.reset
            title: SettingsTexts.resetTitle
            description: SettingsTexts.resetDescription
            buttonName: "resetDevice"
            buttonLabel: SettingsTexts.resetEllipsis
            action: function () { root.pageState.reset.resetDevice(); }
        }
        AppDivider {
            visible: root.pageState.reset.eraseAvailable
            width: parent.width
        }
        SettingsResetRow {
            visible: root.pageState.reset.eraseAvailable
            width: parent.width
            icon: root.pageState.icons.erase
            title: SettingsTexts.eraseTitle
            description: SettingsTexts.eraseDescription
            buttonName: "eraseEverywhere"
            buttonLabel: SettingsTexts.eraseButton
            action: function () { root.pageState.reset.eraseEverywhere(); }
        }
    }
}
