import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The period and the grouping of the accounting page: side by side (3 to
// 2) from a content width of 900, else one above the other.
Item {
    id: root

    property AccountingController controller
    readonly property bool sideBySide: width >= 900
    readonly property real periodWidth: sideBySide ? (width - 12) * 3 / 5 : width

    implicitHeight: sideBySide ? Math.max(period.height, grouping.height)
                               : period.height + 12 + grouping.height

    AppCard {
        id: period
        width: root.periodWidth
        title: "Période"
        density: "dense"

        Column {
            width: parent.width
            spacing: 8
            SegmentedChoice {
                width: parent.width
                label: "Période"
                options: root.controller ? root.controller.presetOptions : []
                value: root.controller && root.controller.preset >= 0 ? root.controller.preset : undefined
                onPicked: value => { if (root.controller && value !== undefined) root.controller.choosePreset(value); }
            }
            Flow {
                width: parent.width
                spacing: 12
                LabeledField {
                    width: root.periodWidth < 480 ? parent.width : 200
                    label: "Du"
                    DateInput {
                        accessibleName: "Du"
                        date: root.controller && !isNaN(root.controller.start) ? root.controller.start : null
                        onEdited: value => root.controller.chooseStart(value ? value : new Date(NaN))
                    }
                }
                LabeledField {
                    width: root.periodWidth < 480 ? parent.width : 200
                    label: "Au"
                    DateInput {
                        accessibleName: "Au"
                        date: root.controller && !isNaN(root.controller.end) ? root.controller.end : null
                        onEdited: value => root.controller.chooseEnd(value ? value : new Date(NaN))
                    }
                }
            }
            InlineNotice {
                visible: !!root.controller && root.controller.periodInvalid
                width: parent.width
                tone: "warning"
                text: "La date de fin ne peut pas être antérieure à la date de début."
            }
        }
    }

    AppCard {
        id: grouping
        x: root.sideBySide ? root.periodWidth + 12 : 0
        y: root.sideBySide ? 0 : period.height + 12
        width: root.sideBySide ? root.width - root.periodWidth - 12 : root.width
        title: "Regrouper par"
        density: "dense"

        SegmentedChoice {
            width: parent.width
            expand: true
            label: "Regrouper par"
            options: [{ value: 0, label: "Semaine" }, { value: 1, label: "Mois" }, { value: 2, label: "Année" }]
            value: root.controller ? root.controller.grouping : 1
            onPicked: value => { if (root.controller && value !== undefined) root.controller.chooseGrouping(value); }
        }
    }
}
