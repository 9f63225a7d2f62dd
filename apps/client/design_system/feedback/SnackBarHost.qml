import QtQuick
import DesignSystem

// Where the current screen's snack bars show: a floating bar, 420 wide,
// at the bottom centre, for 5 seconds (also when it has an action). The
// host registers itself while it exists, and gives the place back to the
// host it replaced when it goes.
Item {
    id: root

    property string message
    property string actionLabel
    property var onAction: null
    property bool showing: false

    // The host this one replaced, which takes over again when this one
    // goes (a page's host over the shell's).
    property Item previousHost: null

    z: 900
    Component.onCompleted: {
        root.previousHost = Overlays.snackBarHost;
        Overlays.snackBarHost = root;
    }
    Component.onDestruction: if (Overlays.snackBarHost === root) Overlays.snackBarHost = root.previousHost

    function present(message, actionLabel, onAction) {
        root.showing = false;
        root.message = message;
        root.actionLabel = actionLabel;
        root.onAction = onAction;
        root.showing = true;
        life.restart();
    }
    function hide() {
        root.showing = false;
        life.stop();
    }

    Timer {
        id: life
        interval: 5000
        onTriggered: root.showing = false
    }

    Rectangle {
        id: bar
        visible: root.showing
        width: Math.min(420, root.width - 32)
        height: Math.max(48, content.implicitHeight + 28)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        radius: 2
        color: AppPalette.text
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.message

        StyledText {
            id: content
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: bar.width - 32 - (actionButton.visible ? actionButton.width + 8 : 0)
            textStyle: AppTypography.body
            color: AppPalette.surface
            wrapMode: Text.Wrap
            maximumLineCount: 3
            text: root.message
        }

        AppTextButton {
            id: actionButton
            visible: root.actionLabel !== ""
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            label: root.actionLabel
            color: AppPalette.dark ? AppPalette.primaryOn : AppPalette.primarySoft
            action: function () {
                const run = root.onAction;
                root.hide();
                if (run) run();
            }
        }
    }
}
