import QtQuick
import DesignSystem
import OrvaneSettings

// "Appareils associés": one row per linked device, dividers between rows,
// "Retirer" on every device but this one.
AppCard {
    id: root

    required property SettingsPageState pageState

    title: SettingsTexts.linkedDevices
    trailing: AppButton {
        objectName: "addDevice"
        variant: "secondary"
        icon: root.pageState.icons.add
        label: SettingsTexts.addDevice
        action: function () { root.pageState.devices.addDevice(); }
    }

    Column {
        width: parent.width
        Repeater {
            model: root.pageState.devices.devices
            delegate: Column {
                id: entry
                required property linkedDeviceRow modelData
                required property int index
                width: parent ? parent.width : 0
                AppDivider {
                    objectName: "deviceDivider"
                    visible: entry.index > 0
                    width: parent.width
                }
                ListRow {
                    objectName: "device_" + entry.modelData.id
                    width: parent.width
                    title: entry.modelData.name
                    subtitle: entry.modelData.subtitle
                    leading: Icon {
                        size: 20
                        text: entry.modelData.mobile ? root.pageState.icons.mobile : root.pageState.icons.computer
                    }
                    trailing: Item {
                        width: entry.modelData.isCurrent ? badge.implicitWidth : remove.implicitWidth
                        height: Math.max(badge.implicitHeight, remove.implicitHeight)
                        implicitWidth: width
                        implicitHeight: height
                        AppBadge {
                            id: badge
                            visible: entry.modelData.isCurrent
                            anchors.verticalCenter: parent.verticalCenter
                            tone: "info"
                            label: SettingsTexts.thisDeviceBadge
                        }
                        AppTextButton {
                            id: remove
                            objectName: "removeDevice"
                            visible: !entry.modelData.isCurrent
                            anchors.verticalCenter: parent.verticalCenter
                            label: SettingsTexts.remove
                            tooltip: entry.modelData.tooltip
                            action: function () { root.pageState.devices.removeDevice(entry.modelData.id); }
                        }
                    }
                }
            }
        }
    }
}
