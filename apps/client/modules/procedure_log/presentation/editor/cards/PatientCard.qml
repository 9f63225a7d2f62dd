import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The patient: names, birth date, sex and tags.
AppCard {
    id: root

    required property ProcedureEditorController controller
    property bool focusPatient: false
    readonly property var values: root.controller.values

    title: ProcedureEditorTexts.patientCard

    Column {
        width: parent.width
        spacing: 12

        FieldRow {
            width: parent.width
            LabeledField {
                label: ProcedureEditorTexts.lastName
                EditorTabStop.stop: EditorTabStops.lastName
                BoundTextField {
                    id: lastName
                    objectName: "lastName"
                    accessibleName: ProcedureEditorTexts.lastName
                    value: root.values[ProcedureField.lastName]
                    capitalization: "characters"
                    action: Qt.EnterKeyNext
                    onEdited: text => root.controller.update(ProcedureField.lastName, text)
                }
            }
            LabeledField {
                label: ProcedureEditorTexts.firstName
                EditorTabStop.stop: EditorTabStops.firstName
                BoundTextField {
                    objectName: "firstName"
                    accessibleName: ProcedureEditorTexts.firstName
                    value: root.values[ProcedureField.firstName]
                    capitalization: "words"
                    action: Qt.EnterKeyNext
                    onEdited: text => root.controller.update(ProcedureField.firstName, text)
                }
            }
        }
        FieldRow {
            width: parent.width
            LabeledField {
                label: ProcedureEditorTexts.birthDate
                EditorTabStop.stop: EditorTabStops.birthDate
                DateInput {
                    objectName: "birthDate"
                    accessibleName: ProcedureEditorTexts.birthDate
                    value: root.values[ProcedureField.birthDate]
                    onEdited: value => root.controller.update(ProcedureField.birthDate, value)
                }
            }
            LabeledField {
                label: ProcedureEditorTexts.sex
                EditorTabStop.stop: EditorTabStops.sex
                SegmentedChoice {
                    objectName: "sex"
                    label: ProcedureEditorTexts.sex
                    options: ProcedureEditorTexts.sexOptions()
                    value: root.values[ProcedureField.sex]
                    onPicked: value => root.controller.update(ProcedureField.sex, value)
                }
            }
        }
        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.tags
            EditorTabStop.stop: EditorTabStops.tags
            CatalogField {
                objectName: "tags"
                controller: root.controller
                kind: EditorCatalogKind.tag
                field: ProcedureField.tags
                multiple: true
                capitalization: "sentences"
                accessibleName: ProcedureEditorTexts.tags
            }
        }
    }

    // Once the panel is first shown, when the host asks for it.
    Timer {
        interval: 0
        running: root.focusPatient
        onTriggered: lastName.input.forceActiveFocus()
    }
}
