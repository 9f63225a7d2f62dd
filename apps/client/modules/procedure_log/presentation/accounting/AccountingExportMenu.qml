import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Exporter" and its menu of the three accounting files; usable when the
// report counts a procedure and no export runs.
AppButton {
    id: root

    property AccountingController controller

    label: AccountingTexts.exportLabel
    variant: "secondary"
    busy: !!root.controller && root.controller.exporting
    action: root.controller && root.controller.canExport ? function () { menu.toggle(); } : null

    function run(kind) {
        // The messenger is the one of this moment, whatever the page becomes.
        root.controller.exportFromView(kind, Overlays.snackBarHost);
    }

    AppMenu {
        id: menu
        anchorItem: root
        AppMenuItem {
            label: root.controller ? root.controller.exportLabels[0] : ""
            action: root.controller && root.controller.canExport ? function () { root.run(0); } : null
        }
        AppMenuItem {
            label: root.controller ? root.controller.exportLabels[1] : ""
            action: root.controller && root.controller.canExport ? function () { root.run(1); } : null
        }
        AppMenuItem {
            label: root.controller ? root.controller.exportLabels[2] : ""
            action: root.controller && root.controller.canExport ? function () { root.run(2); } : null
        }
        AppMenuSeparator {}
        AppMenuMessage {
            text: AccountingTexts.exportWarning
        }
    }
}
