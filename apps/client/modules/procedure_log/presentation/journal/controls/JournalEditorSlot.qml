import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Where the open procedure's editor shows beside the journal: a fresh
// panel for each edited procedure, offering duplicate, save as template
// and delete. Closing it saves first; the journal gives the focus back to
// the table afterwards.
Rectangle {
    id: root

    required property var controller
    signal saveAsTemplate

    color: AppPalette.surface

    Loader {
        anchors.fill: parent
        // Keyed by the procedure: another one starts a new panel.
        property string key: root.controller.editorId
        onKeyChanged: { active = false; active = key !== ""; }
        active: key !== ""
        sourceComponent: ProcedureEditorPanel {
            controller: root.controller.editor
            actions: [EditorAction.duplicate, EditorAction.saveAsTemplate, EditorAction.remove]
            focusPatient: root.controller.editorIsNew
            onClose: root.controller.closeOpenEditor()
            onAction: (value) => {
                if (value === EditorAction.duplicate) root.controller.duplicateOpenProcedure();
                else if (value === EditorAction.saveAsTemplate) root.saveAsTemplate();
                else if (value === EditorAction.remove) root.controller.deleteOpenProcedure();
            }
        }
    }
}
