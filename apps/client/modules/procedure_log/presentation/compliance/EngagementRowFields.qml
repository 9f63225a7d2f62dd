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
            label: ComplianceTexts.startingFrom
            DateInput {
                accessibleName: ComplianceTexts.startingFrom
                objectName: "engagementStart"
                date: root.start
                onEdited: value => root.editor.setStart(root.identity, value ? value : new Date(NaN))
            }
        }
        AppIconButton {
            id: remove
            icon: AppIcons.close
            label: ComplianceTexts.removeRow
            action: function () { root.editor.removeRow(root.identity); }
        }
    }
    Row {
        width: root.width
        spacing: 12
        LabeledField {
            width: (root.width - 12) / 2
            label: ComplianceTexts.maxOverFee
            PercentInput {
                accessibleName: ComplianceTexts.maxOverFee
                objectName: "maxOverFeeRate"
                value: root.maxOverFeeRate
                onEdited: value => root.editor.setMaxOverFeeRate(root.identity, value === null || value === undefined ? -1 : value)
            }
        }
        LabeledField {
            width: (root.width - 12) / 2
            label: ComplianceTexts.minOpposable
            PercentInput {
                accessibleName: ComplianceTexts.minOpposable
                objectName: "minOpposableRate"
                value: root.minOpposableRate
                onEdited: value => root.editor.setMinOpposableRate(root.identity, value === null || value === undefined ? -1 : value)
            }
        }
    }
}
