import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A report of lines (each a text and an optional muted detail) with one
// "Fermer" action: the import's and the erase's reports.
AppDialog {
    id: root

    // The import's {text, detail} objects, or the erase's summaryLines.
    property var lines: []

    preferredWidth: 440

    function show(title, lines) {
        root.title = title;
        root.lines = lines;
        root.open();
    }

    Repeater {
        model: root.lines
        Column {
            required property var modelData
            width: parent.width
            spacing: 2
            StyledText {
                width: parent.width
                textStyle: AppTypography.body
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
    actions: DialogActions {
        confirmLabel: DataPageTexts.close
        confirmAction: function () { root.close(); }
    }
}
