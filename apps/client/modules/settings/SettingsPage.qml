import QtQuick
import DesignSystem
import OrvaneSettings

// The settings page: a progress indicator until the first load has ended,
// then the cards in one scrolling column at most 760 wide. The page's
// state object runs the flows; this file opens the dialogs it asks for and
// shows its snack bars.
Rectangle {
    id: root

    property QtObject navigator
    // Promises of the checked PIN dialogs, by request.
    property var checks: ({})

    color: AppPalette.canvas

    SettingsPageState {
        id: pageState
        controller: root.navigator ? root.navigator.outletObject("settings") : null
        autoLock: root.navigator ? root.navigator.autoLockController : null
    }

    function openDialog(request, kind, args) {
        if (kind === "pin") {
            const options = {};
            if (args.checked) {
                options.submit = pin => new Promise((resolve, reject) => {
                    root.checks[request] = { resolve: resolve, reject: reject };
                    pageState.checkPin(request, pin);
                });
            }
            AppDialogs.showPinDialog(args.labels, args.length, options).then(
                pin => pageState.answer(request, pin),
                () => pageState.answer(request, null));
            return;
        }
        const dialog = {
            recovery: recoveryDialog, pairing: pairingDialog, renewedKey: renewedKeyDialog,
            confirmRenew: confirmRenewDialog, removeDevice: removeDeviceDialog,
            renewedKeyEntry: renewedKeyEntryDialog, reset: resetDialog
        }[kind];
        if (!dialog) {
            pageState.answer(request, null);
            return;
        }
        dialog.ask(request, args);
    }

    Connections {
        target: pageState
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
        visible: pageState.loading
        anchors.centerIn: parent
        size: 28
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        visible: !pageState.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: cards
            width: Math.min(760, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 16

            PageHeader {
                width: parent.width
                title: SettingsTexts.pageTitle
            }
            SettingsDeviceCard { width: parent.width; pageState: pageState }
            SettingsAppearanceCard { width: parent.width; pageState: pageState }
            SettingsSyncCard { width: parent.width; pageState: pageState; navigator: root.navigator }
            SettingsDevicesCard { width: parent.width; pageState: pageState }
            SettingsSecurityCard { width: parent.width; pageState: pageState }
            SettingsResetCard { width: parent.width; pageState: pageState }
            SettingsAboutCard { width: parent.width; navigator: root.navigator; documents: pageState.legalDocuments }
        }
    }

    SettingsRecoveryDialog { id: recoveryDialog; pageState: pageState }
    SettingsPairingDialog { id: pairingDialog; pageState: pageState }
    SettingsRenewedKeyDialog { id: renewedKeyDialog; pageState: pageState }
    SettingsConfirmRenewDialog { id: confirmRenewDialog; pageState: pageState }
    SettingsRemoveDeviceDialog { id: removeDeviceDialog; pageState: pageState }
    SettingsKeyEntryDialog { id: renewedKeyEntryDialog; pageState: pageState }
    SettingsResetDialog { id: resetDialog; pageState: pageState }

    SnackBarHost {
        anchors.fill: parent
    }
}
