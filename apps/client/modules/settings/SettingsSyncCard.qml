import QtQuick
import DesignSystem
import OrvaneApp
import OrvaneSettings
import OrvaneRouting

// "Synchronisation": the sync status in the header, the notices of the
// current phase, the switch (saved only by "Enregistrer") and the buttons.
AppCard {
    id: root

    required property SettingsPageState pageState
    property PageNavigator navigator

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
            shown: root.pageState.sync.keyRenewedNotice
            tone: "warning"
            emphasis: true
            live: true
            text: SettingsTexts.keyRenewedNotice
            buttonLabel: SettingsTexts.enterNewKey
            buttonIcon: root.pageState.icons.key
            action: function () { root.pageState.security.adoptKey(); }
        }
        SettingsNotice {
            objectName: "deviceRemovedNotice"
            width: parent.width
            shown: root.pageState.sync.deviceRemovedNotice
            tone: "warning"
            emphasis: true
            live: true
            text: SettingsTexts.deviceRemovedNotice
            buttonLabel: SettingsTexts.resetEllipsis
            buttonIcon: root.pageState.icons.reset
            action: function () { root.pageState.reset.resetDevice(); }
        }
        SettingsNotice {
            objectName: "syncGuidanceNotice"
            width: parent.width
            shown: root.pageState.sync.guidance !== SettingsSyncState.NoGuidance
            tone: root.pageState.sync.guidance === SettingsSyncState.GuidanceWarning ? "warning" : "info"
            emphasis: root.pageState.sync.guidance === SettingsSyncState.GuidanceWarning
            live: root.pageState.sync.guidance === SettingsSyncState.GuidanceWarning
            text: root.pageState.sync.guidanceText
        }
        AppSwitchRow {
            objectName: "syncSwitch"
            width: parent.width
            label: SettingsTexts.syncSwitch
            value: root.pageState.sync.syncSwitch
            onToggled: value => root.pageState.sync.syncSwitch = value
        }
        Item { width: 1; height: 12 }
        Flow {
            width: parent.width
            spacing: 8
            layoutDirection: Qt.RightToLeft
            AppButton {
                objectName: "saveSync"
                label: SettingsTexts.save
                busy: root.pageState.sync.saving
                action: function () { root.pageState.sync.saveSync(); }
            }
            AppButton {
                objectName: "syncNow"
                variant: "secondary"
                icon: root.pageState.icons.sync
                label: SettingsTexts.syncNow
                action: root.pageState.sync.canSyncNow ? function () { root.pageState.sync.syncNow(); } : null
            }
        }
    }
}
