import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The inline form of one payment: date of reception, amount, reference and
// kind, then "Annuler" and "Ajouter" (or "Enregistrer" for a recorded
// payment). It holds no draft: each field reports its change, and the
// owner gives the draft back. Escape closes it; when first shown the
// amount takes the focus.
Rectangle {
    id: root

    // The draft's fields: a date (or null), cents (or null), the reference
    // and the kind's wire index (-1 for none).
    property var date: null
    property var cents: null
    property string reference
    property int kind: -1
    property bool editing: false
    // A new serial rebuilds the amount field with the draft's amount.
    property int serial: 0
    readonly property bool complete: root.date !== null && root.date !== undefined
                                     && root.cents !== null && root.cents !== undefined && root.cents > 0

    signal dateEdited(var date)
    signal centsEdited(var cents)
    signal referenceEdited(string reference)
    signal kindEdited(int kind)
    signal submitted
    signal cancelled

    function submit() {
        if (root.complete) root.submitted();
    }
    // The amount takes the focus after the next frame, if the form still shows.
    function focusAmount() {
        Qt.callLater(() => {
            if (root.visible && amountLoader.item) amountLoader.item.input.forceActiveFocus();
        });
    }

    color: AppPalette.surface
    border.color: AppPalette.borderStrong
    border.width: ZoomScale.hairline
    radius: 2
    antialiasing: true
    implicitHeight: form.implicitHeight + 24
    Keys.onEscapePressed: event => {
        event.accepted = true;
        root.cancelled();
    }
    Component.onCompleted: root.focusAmount()

    Column {
        id: form
        x: 12
        y: 12
        width: root.width - 24
        spacing: 0

        FieldRow {
            width: parent.width
            LabeledField {
                label: PaymentTexts.receivedOn
                DateInput {
                    objectName: "paymentDate"
                    width: parent.width
                    required: true
                    date: root.date
                    accessibleName: PaymentTexts.receivedOn
                    onEdited: value => root.dateEdited(value)
                }
            }
            LabeledField {
                label: PaymentTexts.amountReceived
                Loader {
                    id: amountLoader
                    width: parent.width
                    // Rebuilt for each new draft, so that it shows its amount
                    // even while it has the focus.
                    property int builtFor: root.serial
                    onBuiltForChanged: { amountLoader.active = false; amountLoader.active = true; }
                    sourceComponent: MoneyInput {
                        objectName: "paymentAmount"
                        cents: root.cents
                        accessibleName: PaymentTexts.amountReceived
                        onEdited: value => root.centsEdited(value === undefined ? null : value)
                        onAccepted: root.submit()
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: PaymentTexts.referenceLabel
            BoundTextField {
                objectName: "paymentReference"
                width: parent.width
                value: root.reference
                hint: PaymentTexts.referenceHint
                accessibleName: PaymentTexts.referenceLabel
                capitalization: "sentences"
                action: Qt.EnterKeyDone
                filters: [(typed, old) => typed.length <= 80 ? typed : old]
                onEdited: text => root.referenceEdited(text)
                onSubmitted: root.submit()
            }
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: PaymentTexts.kindLabel
            SegmentedChoice {
                objectName: "paymentKind"
                label: PaymentTexts.kindLabel
                options: PaymentTexts.kinds()
                value: root.kind >= 0 ? root.kind : undefined
                onPicked: value => root.kindEdited(value === undefined || value === null ? -1 : value)
            }
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "paymentCancel"
                compact: true
                variant: "ghost"
                label: PaymentTexts.cancel
                action: function () { root.cancelled(); }
            }
            AppButton {
                objectName: "paymentSubmit"
                compact: true
                variant: "primary"
                label: root.editing ? PaymentTexts.save : PaymentTexts.add
                action: root.complete ? function () { root.submit(); } : null
            }
        }
    }
}
