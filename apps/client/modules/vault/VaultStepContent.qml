import QtQuick
import DesignSystem
import OrvaneApp

// One slot of the gate's cross-fade: the component of `step`, shown or
// fading out.
Item {
    id: root

    // A VaultFlowController step; -1 for none.
    property int step: -1
    property VaultFlowController controller
    property AppNavigator navigator
    property bool shown: true
    property int fade: 180

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    opacity: root.shown ? 1 : 0
    // Shown at once, so that the new step's entry can take the focus while
    // it fades in.
    visible: root.shown || opacity > 0
    enabled: root.shown
    Behavior on opacity { NumberAnimation { duration: root.fade } }

    Component { id: welcome; VaultWelcome { controller: root.controller; navigator: root.navigator } }
    Component { id: pinStep; VaultPinStep { controller: root.controller; step: root.step } }
    Component { id: progress; VaultProgress { step: root.step } }
    Component { id: recovery; VaultRecoveryKey { controller: root.controller } }
    Component { id: restore; VaultRestoreCode { controller: root.controller } }
    Component { id: unlock; VaultUnlock { controller: root.controller } }

    Loader {
        id: loader
        width: parent.width
        active: root.controller !== null && root.controller !== undefined
        sourceComponent: {
            switch (root.step) {
            case VaultFlowController.Welcome: return welcome;
            case VaultFlowController.ChoosePin: case VaultFlowController.ConfirmPin:
            case VaultFlowController.RestoreChoosePin: case VaultFlowController.RestoreConfirmPin: return pinStep;
            case VaultFlowController.Creating: case VaultFlowController.Restoring:
            case VaultFlowController.Unlocking: return progress;
            case VaultFlowController.RecoveryCode: return recovery;
            case VaultFlowController.RestoreCode: return restore;
            case VaultFlowController.Unlock: return unlock;
            }
            return null;
        }
    }
}
