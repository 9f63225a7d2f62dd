import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Where the open procedure's editor shows beside the journal: a fresh
// panel for each edited procedure, offering duplicate, save as template
// and delete. Closing it saves first; the journal gives the focus back to
// the table afterwards.
Rectangle {
    id: root

    required property JournalEditors editors
    signal saveAsTemplate

    color: AppPalette.surface

    Loader {
        anchors.fill: parent
        // Keyed by the procedure: another one starts a new panel.
        property string key: root.editors.editorId
        onKeyChanged: { active = false; active = key !== ""; }
        active: key !== ""
        sourceComponent: ProcedureEditorPanel {
            controller: root.editors.editor
            actions: [EditorAction.duplicate, EditorAction.saveAsTemplate, EditorAction.remove]
            focusPatient: root.editors.editorIsNew
            onClose: root.editors.closeOpenEditor()
            onAction: (value) => {
                if (value === EditorAction.duplicate) root.editors.duplicateOpenProcedure();
                else if (value === EditorAction.saveAsTemplate) root.saveAsTemplate();
                else if (value === EditorAction.remove) root.editors.deleteOpenProcedure();
            }
        }
    }
}
