import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A card of acts related to the sheet's act: the first eight, and
// "Tout afficher (n)" for the whole list in a filterable dialog.
AppCard {
    id: root

    property var acts: []
    property CcamPageModel model: null
    property var openAction: null
    property var toggleAction: null
    readonly property int shown: 8

    objectName: "relatedActs"
    density: "dense"
    trailing: AppBadge { label: String(root.acts.length); tone: "neutral" }

    Column {
        width: parent.width
        Repeater {
            model: root.acts.slice(0, root.shown)
            delegate: RelatedActRow {
                required property var modelData
                width: parent.width
                act: modelData
                inSimulation: root.model !== null && root.model.simulationCount >= 0
                              && root.model.inSimulation(modelData.code)
                openAction: root.openAction
                toggleAction: root.toggleAction
            }
        }
        AppTextButton {
            visible: root.acts.length > root.shown
            label: CcamTexts.showAll(root.acts.length)
            action: function () { dialog.open(); }
        }
    }

    RelatedActsDialog {
        id: dialog
        title: root.title
        acts: root.acts
        model: root.model
        toggleAction: root.toggleAction
        onChosen: code => { if (root.openAction) root.openAction(code); }
    }
}
