import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The active cross filters as selected chips, each removable, and the
// button that clears them all.
Flow {
    id: root

    property AnalyticsController controller

    spacing: 8

    Repeater {
        model: root.controller ? root.controller.filterChips : []

        AppChip {
            required property choiceOption modelData
            required property int index
            objectName: "filterChip" + index
            label: modelData.label
            icon: "filter_alt"
            selected: true
            removeLabel: root.controller.labels.removeFilter
            removeAction: function () { root.controller.removeFilterAt(index); }
            onTapped: root.controller.removeFilterAt(index)
        }
    }

    AppButton {
        objectName: "clearFilters"
        label: root.controller ? root.controller.labels.clearFilters : ""
        variant: "ghost"
        compact: true
        action: function () { root.controller.clearAllFilters(); }
    }
}
