import QtQuick
import DesignSystem
import OrvaneProcedureLog

// ComplianceTexts.engagementTitle: the dated rows of the contract and its amendments,
// saved sorted by date through the controller.
AppDialog {
    id: root

    property ComplianceController controller
    property EngagementEditor editor

    title: ComplianceTexts.engagementTitle
    modal: true
    scrollable: true
    preferredWidth: 560

    function openOn(controller) {
        const made = controller ? controller.newEngagementEditor() : null;
        if (!made) return;
        root.controller = controller;
        root.editor = made;
        root.open();
    }

    Column {
        width: parent ? parent.width : 480
        spacing: 12
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: ComplianceTexts.engagementIntro
        }
        // A list model changed in place: an edit keeps the row's fields,
        // and the focus with the entry being typed.
        Repeater {
            model: root.editor ? root.editor.rows : null
            delegate: EngagementRowFields {
                width: parent ? parent.width : 0
                editor: root.editor
            }
        }
        InlineNotice {
            visible: !!root.editor && root.editor.duplicateDates
            width: parent.width
            tone: "danger"
            text: ComplianceTexts.duplicateDates
        }
        InlineNotice {
            visible: !!root.editor && root.editor.limitReached
            width: parent.width
            tone: "info"
            text: root.editor ? root.editor.limitText : ""
        }
        AppTextButton {
            label: ComplianceTexts.addAmendment
            action: root.editor && !root.editor.limitReached ? function () { root.editor.addRow(); } : null
        }
    }

    actions: DialogActions {
        dialog: root
        cancelLabel: ComplianceTexts.cancel
        cancelAction: function () { root.close(); }
        confirmLabel: ComplianceTexts.save
        confirmAction: root.editor && root.editor.canSave ? function () {
            root.controller.saveEngagementFrom(root.editor);
            root.close();
        } : null
    }
}
