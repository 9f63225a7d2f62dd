import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Where the open procedure's editor shows beside the journal. Escape
// closes it (saving first); the journal gives the focus back to the
// table afterwards.
Rectangle {
    id: root

    required property var controller
    signal saveAsTemplate

    color: AppPalette.surface
    Keys.onEscapePressed: root.controller.closeOpenEditor()
}
