import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Whether something went wrong during the procedure and, when it did, its
// type, severity (with the severity's description) and description. "Non"
// hides these controls and keeps their values.
AppCard {
    id: root

    required property ProcedureEditorController controller
    readonly property var values: root.controller.values
    readonly property bool happened: root.values[ProcedureField.adverseEvent] === true
    readonly property var severity: root.values[ProcedureField.adverseEventSeverity]

    title: ProcedureEditorTexts.adverseEventCard

    Column {
        width: parent.width
        spacing: 12

        LabeledField {
            width: parent.width
            label: ProcedureEditorTexts.adverseEvent
            EditorTabStop.stop: EditorTabStops.adverseEvent
            SegmentedChoice {
                objectName: "adverseEvent"
                label: ProcedureEditorTexts.adverseEvent
                options: ProcedureEditorTexts.yesNoOptions()
                value: root.happened ? 1 : 0
                // Choosing the chosen answer again keeps it.
                onPicked: value => {
                    if (value !== undefined && value !== null)
                        root.controller.update(ProcedureField.adverseEvent, value === 1);
                }
            }
        }
        LabeledField {
            visible: root.happened
            width: parent.width
            label: ProcedureEditorTexts.adverseEventType
            EditorTabStop.stop: EditorTabStops.adverseEventType
            CatalogField {
                objectName: "adverseEventType"
                controller: root.controller
                kind: EditorCatalogKind.adverseEventType
                field: ProcedureField.adverseEventType
                multiple: false
                capitalization: "sentences"
                accessibleName: ProcedureEditorTexts.adverseEventType
            }
        }
        LabeledField {
            visible: root.happened
            width: parent.width
            label: ProcedureEditorTexts.severity
            Column {
                width: parent.width
                spacing: 4
                SegmentedChoice {
                    objectName: "severity"
                    EditorTabStop.stop: EditorTabStops.adverseEventSeverity
                    label: ProcedureEditorTexts.severity
                    expand: true
                    options: ProcedureEditorTexts.severityOptions()
                    value: root.severity
                    onPicked: value => root.controller.update(ProcedureField.adverseEventSeverity, value)
                }
                StyledText {
                    objectName: "severityDescription"
                    visible: root.severity !== undefined && root.severity !== null
                    width: parent.width
                    textStyle: AppTypography.caption
                    color: AppPalette.textMuted
                    wrapMode: Text.WordWrap
                    text: visible ? ProcedureEditorTexts.severityDescription(root.severity) : ""
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
        LabeledField {
            visible: root.happened
            width: parent.width
            label: ProcedureEditorTexts.adverseEventDescription
            EditorTabStop.stop: EditorTabStops.adverseEventDescription
            BoundTextField {
                objectName: "adverseEventDescription"
                accessibleName: ProcedureEditorTexts.adverseEventDescription
                minLines: 3
                maxLines: 5
                capitalization: "sentences"
                value: root.values[ProcedureField.adverseEventDescription]
                onEdited: text => root.controller.update(ProcedureField.adverseEventDescription, text)
            }
        }
    }
}
