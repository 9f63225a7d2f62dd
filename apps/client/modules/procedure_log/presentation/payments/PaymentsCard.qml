import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The editor's card "Paiements": the quote's payment state, the recorded
// payments by date (the one being edited replaced by its form), the form
// of a new payment, the proposed amounts, "Ajouter un paiement" and the
// "Marquer comme payé" switch. `model` is the procedure's
// PaymentsCardModel; every change goes through it.
AppCard {
    id: root

    property PaymentsCardModel model: null
    readonly property bool ready: root.model !== null

    title: PaymentTexts.cardTitle
    trailing: PaymentStatusBadge {
        visible: root.ready && root.model.hasSummary
        status: root.ready ? root.model.summary.status : 0
    }

    Column {
        spacing: 0

        PaymentSummaryPanel {
            visible: root.ready && root.model.hasSummary
            width: parent.width
            summary: root.ready ? root.model.summary : PaymentSummaries.empty
        }
        Item { visible: root.ready && root.model.hasSummary; width: 1; height: 12 }
        StyledText {
            objectName: "noPayment"
            visible: root.ready && root.model.payments.length === 0 && !root.model.composing
            width: parent.width
            textStyle: AppTypography.note
            text: PaymentTexts.noPayment
        }
        InsetPanel {
            objectName: "paymentRows"
            visible: root.ready && root.model.payments.length > 0
            width: parent.width
            divided: true
            horizontalPadding: 12
            verticalPadding: 4
            Repeater {
                model: root.ready ? root.model.payments : []
                Loader {
                    id: rowLoader
                    required property paymentRowView modelData
                    readonly property bool editing: root.model.composing && root.model.draftId === rowLoader.modelData.id
                    sourceComponent: rowLoader.editing ? formOfRow : plainRow
                    Component {
                        id: plainRow
                        PaymentRow {
                            width: rowLoader.width
                            payment: rowLoader.modelData
                            onEdit: function () { root.model.edit(rowLoader.modelData.id); }
                            onRemove: function () { root.remove(rowLoader.modelData.id); }
                        }
                    }
                    Component {
                        id: formOfRow
                        Item {
                            width: rowLoader.width
                            implicitHeight: rowForm.implicitHeight + 16
                            PaymentComposer {
                                id: rowForm
                                y: 8
                                width: parent.width
                                editing: true
                                serial: root.model.serial
                                date: root.model.draftDate
                                cents: root.model.draftCents
                                reference: root.model.draftReference
                                kind: root.model.draftKind
                                onDateEdited: value => root.model.setDraftDate(value)
                                onCentsEdited: value => root.model.setDraftCents(value)
                                onReferenceEdited: text => root.model.setDraftReference(text)
                                onKindEdited: value => root.model.setDraftKind(value)
                                onSubmitted: root.model.submit()
                                onCancelled: root.model.cancel()
                            }
                        }
                    }
                }
            }
        }
        Item {
            visible: newForm.visible && root.model.payments.length > 0
            width: 1
            height: 12
        }
        PaymentComposer {
            id: newForm
            objectName: "newPayment"
            visible: root.ready && root.model.composing && root.model.draftId === ""
            width: parent.width
            serial: root.ready ? root.model.serial : 0
            date: root.ready ? root.model.draftDate : null
            cents: root.ready ? root.model.draftCents : null
            reference: root.ready ? root.model.draftReference : ""
            kind: root.ready ? root.model.draftKind : -1
            onDateEdited: value => root.model.setDraftDate(value)
            onCentsEdited: value => root.model.setDraftCents(value)
            onReferenceEdited: text => root.model.setDraftReference(text)
            onKindEdited: value => root.model.setDraftKind(value)
            onSubmitted: root.model.submit()
            onCancelled: root.model.cancel()
            onVisibleChanged: if (newForm.visible) newForm.focusAmount()
        }
        Item { visible: root.ready && root.model.showSuggestions; width: 1; height: 12 }
        PaymentSuggestionChips {
            visible: root.ready && root.model.showSuggestions
            width: parent.width
            suggestions: root.ready ? root.model.summary.suggestions : []
            onPick: function (index) { root.model.pickSuggestion(index); }
        }
        Item { visible: root.ready && !root.model.composing; width: 1; height: 12 }
        AppButton {
            objectName: "addPayment"
            visible: root.ready && !root.model.composing
            compact: true
            variant: "secondary"
            icon: AppIcons.add
            label: PaymentTexts.addPayment
            action: root.ready && root.model.canAddPayment ? function () { root.model.startDraft(); } : null
        }
        Item { visible: settledRow.visible; width: 1; height: 8 }
        AppDivider { visible: settledRow.visible; width: parent.width }
        AppSwitchRow {
            id: settledRow
            objectName: "settledSwitch"
            visible: root.ready && root.model.showSettledSwitch
            width: parent.width
            label: PaymentTexts.markSettled
            hint: PaymentTexts.markSettledHint
            value: root.ready && root.model.settled
            onToggled: value => root.model.setSettled(value)
        }
        InlineNotice {
            objectName: "settledNotice"
            visible: root.ready && root.model.settledNotice !== ""
            width: parent.width
            tone: "info"
            text: root.ready ? root.model.settledNotice : ""
        }
    }

    function remove(id) {
        root.model.remove(id);
        AppSnackBar.show(PaymentTexts.paymentDeleted, PaymentTexts.cancel, function () { root.model.undoRemove(id); });
    }
}
