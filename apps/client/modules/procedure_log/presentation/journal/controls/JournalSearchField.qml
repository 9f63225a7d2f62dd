import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The journal's search field: every keystroke goes to the journal, which
// waits for a pause before it searches.
SearchField {
    id: root

    required property var controller

    objectName: "journalSearch"
    hint: JournalTexts.searchHint
    accessibleName: JournalTexts.searchHint
    onEdited: (text) => root.controller.setSearchText(text)

    function focusField() { root.input.forceActiveFocus(); }
}
