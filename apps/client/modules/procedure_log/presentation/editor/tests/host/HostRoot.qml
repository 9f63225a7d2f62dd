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
            sourceComponent: root.view === "panel" ? panel
                           : root.view === "profile-card" ? profileCard
                           : root.view === "redevance" ? redevance : null
        }
        OverlayHost {
            anchors.fill: parent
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
    // The redevance dialog on the stored schedule, with a base rate and
    // two changes on the same date, as the user left them before saving.
    Component {
        id: redevance
        Item {
            RedevanceDialog {
                id: dialog
                objectName: "redevanceDialog"
            }
            Component.onCompleted: {
                const editor = dialog.editor;
                editor.store = EditorFixture.profileStore;
                editor.load();
                editor.setBaseRate(1250);
                editor.addRow();
                editor.addRow();
                editor.setRowDate(editor.rowIdAt(0), new Date(2026, 0, 1));
                editor.setRowRate(editor.rowIdAt(0), 1000);
                editor.setRowDate(editor.rowIdAt(1), new Date(2026, 0, 1));
                editor.setRowRate(editor.rowIdAt(1), 1500);
                dialog.open();
            }
        }
    }
}
