import QtQuick
import DesignSystem
import OrvaneProcedureLog

// After the procedure: its outcome, follow-up notes and the patient's
// satisfaction.
AppCard {
    id: root

    required property ProcedureEditorController controller
    readonly property var values: root.controller.values

    title: ProcedureEditorTexts.followUpCard

    Column {
        width: parent.width
        spacing: 12

        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.postOpOutcome
            EditorTabStop.stop: EditorTabStops.postOpOutcome
            SegmentedChoice {
                objectName: "postOpOutcome"
                label: ProcedureEditorTexts.postOpOutcome
                options: ProcedureEditorTexts.outcomeOptions()
                value: root.values[ProcedureField.postOpOutcome]
                onPicked: value => root.controller.update(ProcedureField.postOpOutcome, value)
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.followUpNotes
            EditorTabStop.stop: EditorTabStops.followUpNotes
            BoundTextField {
                objectName: "followUpNotes"
                accessibleName: ProcedureEditorTexts.followUpNotes
                minLines: 3
                maxLines: 5
                capitalization: "sentences"
                value: root.values[ProcedureField.followUpNotes]
                onEdited: text => root.controller.update(ProcedureField.followUpNotes, text)
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.satisfaction
            EditorTabStop.stop: EditorTabStops.satisfaction
            SegmentedChoice {
                objectName: "satisfaction"
                label: ProcedureEditorTexts.satisfaction
                expand: true
                options: ProcedureEditorTexts.satisfactionOptions()
                value: root.values[ProcedureField.satisfaction]
                onPicked: value => root.controller.update(ProcedureField.satisfaction, value)
            }
        }
    }
}
