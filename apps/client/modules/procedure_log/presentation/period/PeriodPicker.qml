import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The reporting period's control: the four preset chips, the start and end
// fields (stacked in the compact form) and, while the end lies before the
// start, the danger notice. It only reports; the owning controller changes
// the selection it shows.
Column {
    id: root

    // The preset the selection holds (its wire index), or -1.
    property int preset: -1
    // The period's days (Date), or null.
    property var start: null
    property var end: null
    property bool invalid: false
    property bool stacked: false
    property var presetAction: function (preset) {}
    property var startAction: function (date) {}
    property var endAction: function (date) {}

    function sameDay(a, b) {
        return a !== null && a !== undefined && b !== null && b !== undefined
               && a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
               && a.getDate() === b.getDate();
    }

    Flow {
        width: root.width
        spacing: 8

        Repeater {
            model: PeriodPickerTexts.presets

            AppChip {
                required property int modelData
                objectName: "preset" + modelData
                label: PeriodPickerTexts.timeframe(modelData)
                selected: root.preset === modelData
                onTapped: root.presetAction(modelData)
            }
        }
    }

    Item {
        width: 1
        height: 16
    }

    Grid {
        width: root.width
        columns: root.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 12

        LabeledField {
            width: root.stacked ? root.width : (root.width - 12) / 2
            label: PeriodPickerTexts.startLabel

            DateInput {
                objectName: "startField"
                width: parent.width
                date: root.start
                required: true
                accessibleName: PeriodPickerTexts.startLabel
                onEdited: value => {
                    if (value !== null && value !== undefined && !root.sameDay(value, root.start))
                        root.startAction(value);
                }
            }
        }

        LabeledField {
            width: root.stacked ? root.width : (root.width - 12) / 2
            label: PeriodPickerTexts.endLabel

            DateInput {
                objectName: "endField"
                width: parent.width
                date: root.end
                required: true
                accessibleName: PeriodPickerTexts.endLabel
                onEdited: value => {
                    if (value !== null && value !== undefined && !root.sameDay(value, root.end))
                        root.endAction(value);
                }
            }
        }
    }

    Item {
        width: 1
        height: 8
        visible: root.invalid
    }

    InlineNotice {
        objectName: "endBeforeStart"
        width: root.width
        visible: root.invalid
        tone: "danger"
        emphasis: true
        live: true
        text: PeriodPickerTexts.endBeforeStart
    }
}
