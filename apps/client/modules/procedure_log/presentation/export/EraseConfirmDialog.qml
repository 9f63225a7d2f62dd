import QtQuick
import DesignSystem
import OrvaneProcedureLog

// What the erase would remove; only "Effacer…" answers yes.
AppDialog {
    id: root

    // A summaryLine each.
    property var lines: []
    property bool answering: false

    signal answered(bool confirmed)

    title: DataPageTexts.confirmEraseTitle
    preferredWidth: 480
    onDismissed: if (!root.answering) root.answered(false)

    function show(lines) {
        root.lines = lines;
        root.open();
    }
    function answer(confirmed) {
        root.answering = true;
        root.close();
        root.answering = false;
        root.answered(confirmed);
    }

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        wrapMode: Text.Wrap
        text: DataPageTexts.confirmEraseText
    }
    Repeater {
        model: root.lines
        Column {
            required property summaryLine modelData
            width: parent.width
            spacing: 2
            StyledText {
                width: parent.width
                textStyle: AppTypography.bodyStrong
                wrapMode: Text.Wrap
                text: modelData.text
            }
            StyledText {
                width: parent.width
                visible: modelData.detail !== ""
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                wrapMode: Text.Wrap
                text: modelData.detail
            }
        }
    }
    StyledText {
        width: parent.width
        textStyle: AppTypography.caption
        color: AppPalette.textMuted
        wrapMode: Text.Wrap
        text: DataPageTexts.confirmEraseCaption
    }
    InlineNotice {
        width: parent.width
        tone: "danger"
        text: DataPageTexts.confirmEraseDanger
    }
    actions: DialogActions {
        cancelLabel: DataPageTexts.cancel
        cancelAction: function () { root.answer(false); }
        confirmLabel: DataPageTexts.confirmEraseAction
        destructive: true
        confirmAction: function () { root.answer(true); }
    }
}
