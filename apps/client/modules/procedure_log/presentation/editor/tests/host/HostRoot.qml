import QtQuick
import DesignSystem
import OrvaneProcedureLog
import ProcedureEditorHost

// The test host's scene: one view of the editor's screens in the chosen
// theme and zoom, still.
Item {
    id: root

    property string view: "panel"
    property bool dark: false
    property real zoom: 1.0
    property QtObject controller: null

    Component.onCompleted: {
        AppMotion.forced = 1;
        AppPalette.switchTo(root.dark, false);
    }

    DisplayZoom {
        anchors.fill: parent
        factor: root.zoom

        Rectangle {
            anchors.fill: parent
            color: AppPalette.canvas
        }
        Loader {
            anchors.fill: parent
            sourceComponent: root.view === "panel" ? panel : root.view === "profile-card" ? profileCard : null
        }
        SnackBarHost {
            anchors.fill: parent
        }
    }

    Component {
        id: panel
        ProcedureEditorPanel {
            controller: root.controller
            actions: [EditorAction.duplicate, EditorAction.saveAsTemplate, EditorAction.remove]
        }
    }
    Component {
        id: profileCard
        Item {
            BillingProfileCard {
                x: 16
                y: 16
                width: parent.width - 32
                store: EditorFixture.profileStore
            }
        }
    }
}
