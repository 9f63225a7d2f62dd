import QtQuick
import DesignSystem
import OrvaneProcedureLog

// CcamTexts.pricesAt and the simulation's date; a valid new date moves the
// simulation, the explorer and the favourites to it.
Row {
    id: root

    property CcamPageModel model: null

    objectName: "ccamDateRow"
    spacing: 8

    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.label
        text: CcamTexts.pricesAt
    }
    DateInput {
        width: 160
        required: true
        date: root.model ? root.model.date : null
        onEdited: value => { if (value && root.model) root.model.setDate(value); }
    }
}
