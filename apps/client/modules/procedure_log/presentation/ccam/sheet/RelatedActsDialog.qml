import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The whole list of a related-acts card, filtered by code or label; a tap
// on a row closes the dialog with its act, the toggles leave it open.
AppDialog {
    id: root

    property var acts: []
    property CcamPageModel model: null
    property var toggleAction: null
    property string filter: ""
    readonly property var shownActs: root.model ? root.model.filterRelated(root.acts, root.filter) : root.acts

    signal chosen(string code)

    objectName: "relatedActsDialog"
    preferredWidth: 560
    onAboutToOpen: { root.filter = ""; field.text = ""; field.input.forceActiveFocus(); }

    Column {
        width: parent.width
        height: 440
        spacing: 8
        SearchField {
            id: field
            width: parent.width
            hint: CcamTexts.filterRelated
            onEdited: text => root.filter = text
        }
        ListView {
            width: parent.width
            height: parent.height - field.height - 8
            clip: true
            model: root.shownActs
            delegate: RelatedActRow {
                required property var modelData
                width: ListView.view.width
                act: modelData
                inSimulation: root.model !== null && root.model.simulationCount >= 0
                              && root.model.inSimulation(modelData.code)
                openAction: function (code) { root.close(); root.chosen(code); }
                toggleAction: root.toggleAction
            }
        }
    }

    actions: DialogActions {
        cancelLabel: SimulationTexts.close
        cancelAction: function () { root.close(); }
    }
}
