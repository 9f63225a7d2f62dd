import QtQuick
import DesignSystem
import OrvaneApp
import OrvaneSettings

// "Synchronisation": the sync status in the header, the notices of the
// current phase, the switch (saved only by "Enregistrer") and the buttons.
AppCard {
    id: root

    required property SettingsPageState pageState
    property QtObject navigator

    title: SettingsTexts.sync
    trailing: SyncStatusLabel {
        width: 200
        navigator: root.navigator
        visible: root.navigator !== null
    }

    Column {
        width: parent.width
        spacing: 0

        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            maximumLineCount: 12
            text: SettingsTexts.syncDescription
        }
        Item { width: 1; height: 12 }
        SettingsNotice {
            objectName: "keyRenewedNotice"
            width: parent.width
            shown: root.pageState.keyRenewedNotice
            tone: "warning"
            emphasis: true
            live: true
            text: SettingsTexts.keyRenewedNotice
            buttonLabel: SettingsTexts.enterNewKey
            buttonIcon: root.pageState.icons.key
            action: function () { root.pageState.adoptKey(); }
        }
        SettingsNotice {
            objectName: "deviceRemovedNotice"
            width: parent.width
            shown: root.pageState.deviceRemovedNotice
            tone: "warning"
            emphasis: true
            live: true
            text: SettingsTexts.deviceRemovedNotice
            buttonLabel: SettingsTexts.resetEllipsis
            buttonIcon: root.pageState.icons.reset
            action: function () { root.pageState.resetDevice(); }
        }
        SettingsNotice {
            objectName: "syncGuidanceNotice"
            width: parent.width
            shown: root.pageState.guidance !== ""
            tone: root.pageState.guidance === "warning" ? "warning" : "info"
            emphasis: root.pageState.guidance === "warning"
            live: root.pageState.guidance === "warning"
            text: root.pageState.guidanceText
        }
        AppSwitchRow {
            objectName: "syncSwitch"
            width: parent.width
            label: SettingsTexts.syncSwitch
            value: root.pageState.syncSwitch
            onToggled: value => root.pageState.syncSwitch = value
        }
        Item { width: 1; height: 12 }
        Flow {
            width: parent.width
            spacing: 8
            layoutDirection: Qt.RightToLeft
            AppButton {
                objectName: "saveSync"
                label: SettingsTexts.save
                busy: root.pageState.saving
                action: function () { root.pageState.saveSync(); }
            }
            AppButton {
                objectName: "syncNow"
                variant: "secondary"
                icon: root.pageState.icons.sync
                label: SettingsTexts.syncNow
                action: root.pageState.canSyncNow ? function () { root.pageState.syncNow(); } : null
            }
        }
    }
}
