import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Exporter" and its menu of the three accounting files; usable when the
// report counts a procedure and no export runs.
AppButton {
    id: root

    property AccountingController controller

    label: "Exporter"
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
            label: "Excel (récapitulatif et détail)"
            action: root.controller && root.controller.canExport ? function () { root.run(0); } : null
        }
        AppMenuItem {
            label: "CSV du récapitulatif"
            action: root.controller && root.controller.canExport ? function () { root.run(1); } : null
        }
        AppMenuItem {
            label: "CSV du détail"
            action: root.controller && root.controller.canExport ? function () { root.run(2); } : null
        }
        AppMenuSeparator {}
        AppMenuMessage {
            text: "Le détail contient les noms des patients. Le fichier n’est pas chiffré : conservez-le en lieu sûr."
        }
    }
}
