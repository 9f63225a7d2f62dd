import QtQuick
import DesignSystem
import OrvaneSettings

// "Cet appareil": the device's name, saved by its own button.
AppCard {
    id: root

    required property SettingsPageState pageState

    title: SettingsTexts.thisDevice

    LabeledField {
        width: parent.width
        label: SettingsTexts.deviceName
        Row {
            width: parent.width
            spacing: 8
            AppTextField {
                id: nameField
                objectName: "deviceName"
                width: parent.width - saveName.width - 8
                accessibleName: SettingsTexts.deviceName
                text: root.pageState.sync.nameText
                onTextChanged: root.pageState.sync.nameText = text
            }
            AppButton {
                id: saveName
                objectName: "saveDeviceName"
                variant: "secondary"
                label: SettingsTexts.save
                action: function () { root.pageState.sync.renameDevice(); }
            }
        }
    }
}
