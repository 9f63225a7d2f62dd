import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The procedure itself: date and duration, pathologies, side, surgery
// types, laboratory and internal notes.
AppCard {
    id: root

    required property ProcedureEditorController controller
    readonly property var values: root.controller.values

    title: ProcedureEditorTexts.clinicalCard

    Column {
        width: parent.width
        spacing: 12

        FieldRow {
            width: parent.width
            LabeledField {
                label: ProcedureEditorTexts.surgeryDate
                EditorTabStop.stop: EditorTabStops.surgeryDate
                DateInput {
                    objectName: "surgeryDate"
                    accessibleName: ProcedureEditorTexts.surgeryDate
                    required: true
                    value: root.values[ProcedureField.surgeryDate]
                    onEdited: value => {
                        if (value) root.controller.update(ProcedureField.surgeryDate, value);
                    }
                }
            }
            LabeledField {
                label: ProcedureEditorTexts.duration
                EditorTabStop.stop: EditorTabStops.duration
                DurationInput {
                    objectName: "duration"
                    accessibleName: ProcedureEditorTexts.duration
                    value: root.values[ProcedureField.duration]
                    onEdited: value => root.controller.update(ProcedureField.duration, value)
                }
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.pathology
            EditorTabStop.stop: EditorTabStops.pathologies
            CatalogField {
                objectName: "pathologies"
                controller: root.controller
                kind: EditorCatalogKind.pathology
                field: ProcedureField.pathologies
                multiple: true
                capitalization: "sentences"
                accessibleName: ProcedureEditorTexts.pathology
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.side
            EditorTabStop.stop: EditorTabStops.side
            SegmentedChoice {
                objectName: "laterality"
                label: ProcedureEditorTexts.side
                options: ProcedureEditorTexts.lateralityOptions()
                value: root.values[ProcedureField.laterality]
                onPicked: value => root.controller.update(ProcedureField.laterality, value)
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.surgeryType
            EditorTabStop.stop: EditorTabStops.surgeryTypes
            SurgeryTypesField {
                objectName: "surgeryTypes"
                controller: root.controller
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.laboratory
            EditorTabStop.stop: EditorTabStops.laboratory
            CatalogField {
                objectName: "laboratory"
                controller: root.controller
                kind: EditorCatalogKind.laboratory
                field: ProcedureField.laboratory
                multiple: false
                capitalization: "words"
                accessibleName: ProcedureEditorTexts.laboratory
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.notes
            EditorTabStop.stop: EditorTabStops.notes
            BoundTextField {
                objectName: "notes"
                accessibleName: ProcedureEditorTexts.notes
                minLines: 3
                maxLines: 5
                capitalization: "sentences"
                value: root.values[ProcedureField.notes]
                onEdited: text => root.controller.update(ProcedureField.notes, text)
            }
        }
    }
}
