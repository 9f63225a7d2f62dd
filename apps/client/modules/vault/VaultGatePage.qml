import QtQuick
import DesignSystem
import OrvaneApp

// The vault gate: the step of the route's controller in a card at most
// 440 wide, centred and scrollable with 24 of margin; a new step replaces
// the shown one with a 180 ms cross-fade (none while motion is reduced).
// The page leaves for "/" once the controller says the vault is open, and
// asks about replacing this device's data when the controller needs it.
Rectangle {
    id: root

    required property AppNavigator navigator
    readonly property VaultFlowController controller: root.navigator.vaultFlow
    property bool replaceDialogOpen: false

    color: AppPalette.canvas

    function confirmReplaceIfNeeded() {
        if (!root.controller || !root.controller.replacePending || root.replaceDialogOpen) return;
        root.replaceDialogOpen = true;
        replaceDialog.open();
    }
    function answerReplace(replace) {
        root.replaceDialogOpen = false;
        if (root.controller) root.controller.confirmReplace(replace);
    }

    Connections {
        target: root.controller
        function onUnlocked() { root.navigator.go("/"); }
        // The prompt is due as the unlock step shows, or as biometrics
        // become available on it.
        function onStepChanged() { root.controller.promptBiometricsIfDue(); }
        function onBiometricsChanged() { root.controller.promptBiometricsIfDue(); }
        function onReplacePendingChanged() { root.confirmReplaceIfNeeded(); }
    }

    // The lifecycle's first state once the page has its first frame.
    Timer {
        running: root.controller !== null
        interval: 0
        onTriggered: root.controller.pageShown()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        AppCard {
            id: card
            width: Math.min(440, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - height) / 2)
            density: "vault"
            tone: "neutral"

            Item {
                id: stage
                width: parent.width
                height: Math.max(first.implicitHeight, second.implicitHeight)

                property int step: root.controller ? root.controller.step : -1
                property bool firstShown: true
                readonly property int fade: AppMotion.duration(180)

                onStepChanged: {
                    stage.firstShown = !stage.firstShown;
                    const slot = stage.firstShown ? first : second;
                    // A fresh component even when the slot showed this step
                    // before, so that its entry takes the focus again.
                    slot.step = -1;
                    slot.step = stage.step;
                }
                Component.onCompleted: first.step = stage.step

                VaultStepContent {
                    id: first
                    width: parent.width
                    controller: root.controller
                    navigator: root.navigator
                    shown: stage.firstShown
                    fade: stage.fade
                }
                VaultStepContent {
                    id: second
                    width: parent.width
                    controller: root.controller
                    navigator: root.navigator
                    shown: !stage.firstShown
                    fade: stage.fade
                }
            }
        }
    }

    VaultReplaceDialog {
        id: replaceDialog
        onAnswered: replace => root.answerReplace(replace)
    }

    SnackBarHost {
        anchors.fill: parent
    }
}
