import QtQuick
import DesignSystem
import OrvaneProcedureLog

// ComplianceTexts.paymentDelayTitle: after how many days an unpaid procedure enters
// the to-do list.
AppDialog {
    id: root

    property ComplianceController controller
    readonly property string entry: field.text
    readonly property bool valid: !!root.controller && root.controller.delayValid(root.entry)

    title: ComplianceTexts.paymentDelayTitle
    modal: true

    function openOn(controller) {
        if (!controller || !controller.hasPaymentDelay) return;
        root.controller = controller;
        field.text = String(controller.paymentDelay);
        root.open();
        field.input.forceActiveFocus();
    }
    function confirm() {
        if (!root.valid) return;
        root.controller.submitPaymentDelay(parseInt(root.entry, 10));
        root.close();
    }

    Column {
        width: parent ? parent.width : 400
        spacing: 12
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: ComplianceTexts.paymentDelayNote
        }
        LabeledField {
            width: parent.width
            label: ComplianceTexts.delayAfterProcedure
            AppTextField {
                id: field
                accessibleName: ComplianceTexts.delayAfterProcedure
                horizontalAlignment: TextInput.AlignRight
                input.maximumLength: 3
                input.inputMethodHints: Qt.ImhDigitsOnly
                input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                suffixText: root.controller ? root.controller.delayUnit(root.entry) : ""
                errorText: root.controller ? root.controller.delayError(root.entry) : ""
                onAccepted: root.confirm()
            }
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: ComplianceTexts.zeroDelayHint
        }
    }

    actions: DialogActions {
        dialog: root
        cancelLabel: ComplianceTexts.cancel
        cancelAction: function () { root.close(); }
        confirmLabel: ComplianceTexts.save
        confirmAction: root.valid ? function () { root.confirm(); } : null
    }
}
