import QtQuick
import DesignSystem
import OrvaneApp

// Whether this device's data may be replaced by the vault of the key; a
// dismissed dialog answers no.
AppDialog {
    id: root

    signal answered(bool replace)

    property bool answering: false

    title: VaultTexts.replaceTitle
    preferredWidth: 440
    onDismissed: if (!root.answering) root.answered(false)

    function answer(replace) {
        root.answering = true;
        root.close();
        root.answering = false;
        root.answered(replace);
    }

    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: VaultTexts.replaceBody
    }
    actions: DialogActions {
        cancelLabel: VaultTexts.cancel
        cancelAction: function () { root.answer(false); }
        confirmLabel: VaultTexts.replace
        confirmAction: function () { root.answer(true); }
        destructive: true
    }
}
