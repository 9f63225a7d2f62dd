import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The clinic's redevance schedule: a base rate and dated changes, edited
// on a copy (`editor`, a RedevanceEditor). `finished` reports true for
// "Enregistrer" (enabled exactly when the editor has a result) and false
// for a cancel or a dismissal.
AppDialog {
    id: root

    property RedevanceEditor editor: RedevanceEditor {}
    property bool done: false

    signal finished(bool confirmed)

    function finish(confirmed) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(confirmed);
    }

    title: BillingTexts.redevanceDialogTitle
    preferredWidth: 480
    scrollable: true
    onDismissed: root.finish(false)

    Column {
        width: parent.width
        spacing: 0

        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: BillingTexts.redevanceIntro
        }
        Item { width: 1; height: 16 }
        LabeledField {
            width: parent.width
            label: BillingTexts.redevanceRateLabel
            PercentInput {
                objectName: "baseRate"
                width: parent.width
                value: root.editor ? root.editor.baseRate : null
                accessibleName: BillingTexts.redevanceRateLabel
                onEdited: value => root.editor.setBaseRate(value === undefined ? null : value)
            }
        }
        Item { width: 1; height: 6 }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: BillingTexts.redevanceRateCaption
        }
        Item { width: 1; height: 24 }
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            text: BillingTexts.rateChangesTitle
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 4 }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: BillingTexts.rateChangesCaption
        }
        Item { width: 1; height: 12 }
        // A list model changed in place: an edit keeps the row's fields,
        // and the focus with the entry being typed.
        Repeater {
            model: root.editor ? root.editor.rows : null
            delegate: Column {
                id: rowBox
                required property int rowId
                required property var date
                required property var rate
                width: parent ? parent.width : 0
                RedevanceRateRow {
                    width: rowBox.width
                    editor: root.editor
                    rowId: rowBox.rowId
                    date: rowBox.date
                    rate: rowBox.rate
                }
                Item { width: 1; height: 12 }
            }
        }
        InlineNotice {
            objectName: "duplicateDate"
            visible: root.editor !== null && root.editor.duplicateDate
            width: parent.width
            tone: "danger"
            live: true
            text: BillingTexts.duplicateChangeDate
        }
        Item { visible: root.editor !== null && root.editor.duplicateDate; width: 1; height: 12 }
        InlineNotice {
            objectName: "changesLimit"
            visible: root.editor !== null && root.editor.atLimit
            width: parent.width
            tone: "info"
            text: root.editor ? BillingTexts.changesLimit(root.editor.maxChanges) : ""
        }
        Item { visible: root.editor !== null && root.editor.atLimit; width: 1; height: 12 }
        AppTextButton {
            objectName: "addChange"
            label: BillingTexts.addRateChange
            icon: AppIcons.add
            action: root.editor && !root.editor.atLimit ? function () { root.editor.addRow(); } : null
        }
    }

    actions: DialogActions {
        cancelLabel: BillingTexts.cancel
        cancelAction: function () { root.finish(false); }
        confirmLabel: BillingTexts.save
        confirmAction: root.editor && root.editor.canSave ? function () { root.finish(true); } : null
    }
}
