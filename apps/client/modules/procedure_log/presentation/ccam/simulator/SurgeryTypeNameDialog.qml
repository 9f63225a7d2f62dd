import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The name of the surgery type made from a simulation: "Libellé" (focused
// at once), the codes that will be linked to it and the note that an
// existing type keeps its acts. "Enregistrer", or Enter, gives the trimmed
// name while it is not blank; "Annuler" or a dismissal gives null.
AppDialog {
    id: root

    property var codes: []
    property bool done: false
    readonly property string name: nameField.text.trim()

    signal finished(var name)

    function finish(result) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(result);
    }
    function save() { if (root.name !== "") root.finish(root.name); }

    objectName: "surgeryTypeNameDialog"
    title: SimulationTexts.nameDialogTitle
    preferredWidth: 480
    onDismissed: root.finish(null)
    onAboutToOpen: nameField.input.forceActiveFocus()

    Column {
        width: parent.width
        spacing: 12

        LabeledField {
            width: parent.width
            label: SimulationTexts.nameLabel
            AppTextField {
                id: nameField
                objectName: "surgeryTypeName"
                width: parent.width
                accessibleName: SimulationTexts.nameLabel
                onAccepted: root.save()
            }
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.body
            text: SimulationTexts.surgeryTypeActs(root.codes.length)
        }
        StyledText {
            objectName: "surgeryTypeCodes"
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.code
            text: SimulationTexts.codeList(root.codes)
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            color: AppPalette.textSecondary
            text: SimulationTexts.nameNote
        }
    }

    actions: DialogActions {
        cancelLabel: SimulationTexts.cancel
        cancelAction: function () { root.finish(null); }
        confirmLabel: SimulationTexts.save
        confirmAction: root.name !== "" ? function () { root.save(); } : null
    }
}
