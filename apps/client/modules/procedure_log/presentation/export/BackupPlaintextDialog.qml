import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Whether to write a backup anyone can read; a dismissed dialog answers no.
AppDialog {
    id: root

    property bool answering: false

    signal answered(bool confirmed)

    title: DataPageTexts.plaintextTitle
    preferredWidth: 460
    onDismissed: if (!root.answering) root.answered(false)

    function answer(confirmed) {
        root.answering = true;
        root.close();
        root.answering = false;
        root.answered(confirmed);
    }

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: DataPageTexts.plaintextBody
    }
    actions: DialogActions {
        cancelLabel: DataPageTexts.cancel
        cancelAction: function () { root.answer(false); }
        confirmLabel: DataPageTexts.createAnyway
        confirmAction: function () { root.answer(true); }
    }
}
