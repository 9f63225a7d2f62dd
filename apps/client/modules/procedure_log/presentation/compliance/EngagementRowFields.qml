import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One row of the engagement dialog, a delegate of the editor's rows: its
// date and its two rates, and its removal.
Column {
    id: root

    property EngagementEditor editor
    // The row's roles: its identity, its start (a date or null) and its
    // rates in basis points (or null).
    required property int identity
    required property var start
    required property var maxOverFeeRate
    required property var minOpposableRate

    spacing: 8

    Row {
        width: root.width
        spacing: 8
        LabeledField {
            width: root.width - remove.width - 8
            label: "À partir du"
            DateInput {
                accessibleName: "À partir du"
                objectName: "engagementStart"
                date: root.start
                onEdited: value => root.editor.setStart(root.identity, value ? value : new Date(NaN))
            }
        }
        AppIconButton {
            id: remove
            icon: AppIcons.close
            label: "Retirer cette ligne"
            action: function () { root.editor.removeRow(root.identity); }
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
                objectName: "maxOverFeeRate"
                value: root.maxOverFeeRate
                onEdited: value => root.editor.setMaxOverFeeRate(root.identity, value === null || value === undefined ? -1 : value)
            }
        }
        LabeledField {
            width: (root.width - 12) / 2
            label: "Tarif opposable minimal"
            PercentInput {
                accessibleName: "Tarif opposable minimal"
                objectName: "minOpposableRate"
                value: root.minOpposableRate
                onEdited: value => root.editor.setMinOpposableRate(root.identity, value === null || value === undefined ? -1 : value)
            }
        }
    }
}
