import QtQuick
import DesignSystem
import OrvaneSettings
import OrvaneRouting

// The settings page: a progress indicator until the first load has ended,
// then the cards in one scrolling column at most 760 wide. The page's
// state object runs the flows; this file opens the dialogs it asks for and
// shows its snack bars.
Rectangle {
    id: root

    property PageNavigator navigator
    // Promises of the checked PIN dialogs, by request.
    property var checks: ({})

    color: AppPalette.canvas

    SettingsPageState {
        id: settingsState
        controller: root.navigator ? root.navigator.outletObject("settings") : null
        autoLock: root.navigator ? root.navigator.autoLockController : null
    }

    function openDialog(request, kind, args) {
        if (kind === SettingsDialogs.Pin) {
            const options = {};
            if (args.checked) {
                options.submit = pin => new Promise((resolve, reject) => {
                    root.checks[request] = { resolve: resolve, reject: reject };
                    settingsState.dialogs.checkPin(request, pin);
                });
            }
            AppDialogs.showPinDialog(args.labels, args.length, options).then(
                pin => settingsState.dialogs.answer(request, pin),
                () => settingsState.dialogs.answer(request, null));
            return;
        }
        const dialog = {
            [SettingsDialogs.Recovery]: recoveryDialog, [SettingsDialogs.Pairing]: pairingDialog,
            [SettingsDialogs.RenewedKey]: renewedKeyDialog, [SettingsDialogs.ConfirmRenew]: confirmRenewDialog,
            [SettingsDialogs.RemoveDevice]: removeDeviceDialog,
            [SettingsDialogs.RenewedKeyEntry]: renewedKeyEntryDialog, [SettingsDialogs.Reset]: resetDialog
        }[kind];
        if (!dialog) {
            settingsState.dialogs.answer(request, null);
            return;
        }
        dialog.ask(request, args);
    }

    Connections {
        target: settingsState.dialogs
        function onDialogRequested(request, kind, args) { root.openDialog(request, kind, args); }
        function onSnackBar(message) { AppSnackBar.show(message); }
        function onPinChecked(request, refusal, failed) {
            const check = root.checks[request];
            if (!check) return;
            delete root.checks[request];
            if (failed) check.reject(new Error("failed"));
            else check.resolve(refusal === "" ? null : refusal);
        }
    }

    AppSpinner {
        objectName: "settingsLoading"
        visible: settingsState.loading
        anchors.centerIn: parent
        size: 28
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        visible: !settingsState.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: cardsLoader.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // The cards are made once the first load has ended.
        Loader {
            id: cardsLoader
            active: !settingsState.loading
            width: Math.min(760, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            sourceComponent: cardsComponent
        }
    }

    Component {
        id: cardsComponent

        Column {
            spacing: 16

            PageHeader {
                width: parent.width
                title: SettingsTexts.pageTitle
            }
            SettingsDeviceCard { width: parent.width; pageState: settingsState }
            SettingsAppearanceCard { width: parent.width; pageState: settingsState }
            SettingsSyncCard { width: parent.width; pageState: settingsState; navigator: root.navigator }
            SettingsDevicesCard { width: parent.width; pageState: settingsState }
            SettingsSecurityCard { width: parent.width; pageState: settingsState }
            SettingsResetCard { width: parent.width; pageState: settingsState }
            SettingsAboutCard { width: parent.width; navigator: root.navigator; documents: settingsState.legalDocuments }
        }
    }

    SettingsRecoveryDialog { id: recoveryDialog; pageState: settingsState }
    SettingsPairingDialog { id: pairingDialog; pageState: settingsState }
    SettingsRenewedKeyDialog { id: renewedKeyDialog; pageState: settingsState }
    SettingsConfirmRenewDialog { id: confirmRenewDialog; pageState: settingsState }
    SettingsRemoveDeviceDialog { id: removeDeviceDialog; pageState: settingsState }
    SettingsKeyEntryDialog { id: renewedKeyEntryDialog; pageState: settingsState }
    SettingsResetDialog { id: resetDialog; pageState: settingsState }

    SnackBarHost {
        anchors.fill: parent
    }
}
