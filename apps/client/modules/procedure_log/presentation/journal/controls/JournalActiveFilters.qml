import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The active filters as chips, each opening its filter's menu and
// removable, then "Effacer les filtres"; nothing while no filter is set.
Flow {
    id: root

    required property JournalController controller

    visible: root.controller.query.hasFilters
    spacing: 8

    Repeater {
        model: root.controller.query.activeFilterNames
        delegate: JournalFilterMenu {
            required property string modelData
            controller: root.controller
            filter: modelData
            chipAnchor: true
        }
    }
    AppButton {
        variant: "ghost"
        compact: true
        label: JournalTexts.clearFilters
        action: () => root.controller.query.clearAllFilters()
    }
}
