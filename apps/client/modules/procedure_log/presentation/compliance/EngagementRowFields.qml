import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One row of the engagement dialog: its date and its two rates, and its
// removal.
Column {
    id: root

    property EngagementEditor editor
    // {identity, start, maxOverFeeRate, minOpposableRate}
    property var row: ({})

    spacing: 8

    Row {
        width: root.width
        spacing: 8
        LabeledField {
            width: root.width - remove.width - 8
            label: "À partir du"
            DateInput {
                accessibleName: "À partir du"
                date: root.row.start && !isNaN(root.row.start) ? root.row.start : null
                onEdited: value => root.editor.setStart(root.row.identity, value ? value : new Date(NaN))
            }
        }
        AppIconButton {
            id: remove
            icon: AppIcons.close
            label: "Retirer cette ligne"
            action: function () { root.editor.removeRow(root.row.identity); }
        }
    }
    Row {
        width: root.width
        spacing: 12
        LabeledField {
            width: (root.width - 12) / 2
            label: "Dépassement maximal"
            PercentInput {
                accessibleName: "Dépassement maximal"
                value: root.row.maxOverFeeRate >= 0 ? root.row.maxOverFeeRate : null
                onEdited: value => root.editor.setMaxOverFeeRate(root.row.identity, value === null || value === undefined ? -1 : value)
            }
        }
        LabeledField {
            width: (root.width - 12) / 2
            label: "Tarif opposable minimal"
            PercentInput {
                accessibleName: "Tarif opposable minimal"
                value: root.row.minOpposableRate >= 0 ? root.row.minOpposableRate : null
                onEdited: value => root.editor.setMinOpposableRate(root.row.identity, value === null || value === undefined ? -1 : value)
            }
        }
    }
}
