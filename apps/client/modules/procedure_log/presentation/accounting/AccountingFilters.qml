import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The period (the shared period control) and the grouping of the
// accounting page: side by side (3 to 2) from a content width of 900, else
// one above the other.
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
        title: AccountingTexts.period
        density: "dense"

        PeriodPicker {
            objectName: "accountingPeriod"
            width: parent.width
            stacked: root.periodWidth < 480
            preset: root.controller ? root.controller.preset : -1
            start: root.controller && !isNaN(root.controller.start) ? root.controller.start : null
            end: root.controller && !isNaN(root.controller.end) ? root.controller.end : null
            invalid: !!root.controller && root.controller.periodInvalid
            presetAction: function (preset) { if (root.controller) root.controller.choosePreset(preset); }
            startAction: function (date) { if (root.controller) root.controller.chooseStart(date); }
            endAction: function (date) { if (root.controller) root.controller.chooseEnd(date); }
        }
    }

    AppCard {
        id: grouping
        x: root.sideBySide ? root.periodWidth + 12 : 0
        y: root.sideBySide ? 0 : period.height + 12
        width: root.sideBySide ? root.width - root.periodWidth - 12 : root.width
        title: AccountingTexts.groupBy
        density: "dense"

        SegmentedChoice {
            width: parent.width
            expand: true
            label: AccountingTexts.groupBy
            options: [{ value: 0, label: AccountingTexts.week }, { value: 1, label: AccountingTexts.month }, { value: 2, label: AccountingTexts.year }]
            value: root.controller ? root.controller.grouping : 1
            onPicked: value => { if (root.controller && value !== undefined) root.controller.chooseGrouping(value); }
        }
    }
}
