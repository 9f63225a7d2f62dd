import QtQuick
import DesignSystem
import OrvaneApp

// One slot of the gate's cross-fade: the component of `step`, shown or
// fading out.
Item {
    id: root

    property string step
    property var controller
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
            case "welcome": return welcome;
            case "choosePin": case "confirmPin": case "restoreChoosePin": case "restoreConfirmPin": return pinStep;
            case "creating": case "restoring": case "unlocking": return progress;
            case "recoveryCode": return recovery;
            case "restoreCode": return restore;
            case "unlock": return unlock;
            }
            return null;
        }
    }
}
