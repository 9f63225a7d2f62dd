import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The journal's search field: every keystroke goes to the journal, which
// waits for a pause before it searches.
SearchField {
    id: root

    required property JournalQuery query

    objectName: "journalSearch"
    hint: JournalTexts.searchHint
    accessibleName: JournalTexts.searchHint
    onEdited: (text) => root.query.setSearchText(text)

    function focusField() { root.input.forceActiveFocus(); }
}
