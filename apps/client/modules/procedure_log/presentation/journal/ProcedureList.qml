import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The compact journal: one card per row, made as they scroll into view;
// pressing a card opens its procedure.
ListView {
    id: root

    required property JournalEditors editors
    required property JournalRowsModel rowsModel

    objectName: "journalList"
    model: root.rowsModel
    spacing: 8
    topMargin: 4
    bottomMargin: 24
    leftMargin: 16
    rightMargin: 16
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: ProcedureCard {
        width: root.width - 32
        onOpen: (id) => root.editors.openProcedure(id)
    }
}
