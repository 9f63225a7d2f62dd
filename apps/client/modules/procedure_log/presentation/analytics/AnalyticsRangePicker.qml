import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The custom period's picker on the design system's month grid: the first
// day, then the last one, which cannot come before it (dates from 1900 to
// 2100). It opens on the controller's range; cancelling either step
// leaves the period as it was.
Item {
    id: root

    property AnalyticsController controller
    property date start
    readonly property alias startDialog: startDialog
    readonly property alias endDialog: endDialog

    function pick() {
        const first = root.controller ? root.controller.rangeStart() : undefined;
        startDialog.firstDate = new Date(1900, 0, 1);
        startDialog.openAt(first && !isNaN(first.getTime()) ? first : null);
    }

    width: 0
    height: 0

    DatePickerDialog {
        id: startDialog
        objectName: "rangeStartDialog"
        onPicked: function (date) {
            root.start = date;
            const last = root.controller.rangeEnd();
            endDialog.firstDate = date;
            endDialog.openAt(last && !isNaN(last.getTime()) && last >= date ? last : date);
        }
    }

    DatePickerDialog {
        id: endDialog
        objectName: "rangeEndDialog"
        onPicked: function (date) { root.controller.chooseCustomPeriod(root.start, date); }
    }
}
