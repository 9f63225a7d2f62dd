import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One dated change of the redevance: "À partir du" and "Nouveau taux" on
// one line from 400 pixels, stacked below, then the remove button. Keyed
// by its row id so that it keeps its inputs when another row goes.
Item {
    id: root

    property RedevanceEditor editor: null
    property int rowId: -1
    property var date: null
    property var rate: null
    readonly property bool wide: root.width >= 400

    implicitHeight: root.wide ? Math.max(dateField.height, rateField.height)
                              : dateField.height + 8 + Math.max(rateField.height, removeButton.height + 22)

    LabeledField {
        id: dateField
        dense: true
        label: BillingTexts.changeFrom
        width: root.wide ? (root.width - 12 - 8 - removeButton.width) * 5 / 8 : root.width
        // The dense field takes its width from its input, so the input is
        // sized by the row, not by its slot.
        DateInput {
            objectName: "changeDate"
            width: dateField.width
            required: true
            date: root.date
            accessibleName: BillingTexts.changeFrom
            onEdited: value => root.editor.setRowDate(root.rowId, value)
        }
    }
    LabeledField {
        id: rateField
        dense: true
        label: BillingTexts.newRate
        x: root.wide ? dateField.width + 12 : 0
        y: root.wide ? 0 : dateField.height + 8
        width: root.wide ? (root.width - 12 - 8 - removeButton.width) * 3 / 8
                         : root.width - 8 - removeButton.width
        PercentInput {
            objectName: "changeRate"
            width: rateField.width
            value: root.rate
            accessibleName: BillingTexts.newRate
            onEdited: value => root.editor.setRowRate(root.rowId, value)
        }
    }
    AppIconButton {
        id: removeButton
        objectName: "removeChange"
        x: root.width - removeButton.width
        y: rateField.y + 22
        icon: AppIcons.removeCircle
        label: BillingTexts.removeRateChange
        action: function () { root.editor.removeRow(root.rowId); }
    }
}
