import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 800
    height: 700

    property var day: new Date(2024, 2, 12)
    property var reports: []

    DisplayZoom {
        anchors.fill: parent
        Column {
            x: 20
            y: 20
            spacing: 12
            AppButton { id: before; label: "Avant"; action: function () {} }
            DateInput {
                id: input
                width: 240
                date: top.day
                accessibleName: "Date"
                onEdited: value => {
                    top.reports.push(value);
                    top.day = value;
                }
            }
            AppButton { id: after; label: "Après"; action: function () {} }
        }
    }

    TestCase {
        name: "DateInput"
        when: windowShown

        readonly property var picker: findChild(input, "datePicker")

        function init() {
            AppMotion.forced = 1;
            top.day = new Date(2024, 2, 12);
            top.reports = [];
            before.area.forceActiveFocus();
        }
        function cleanup() {
            if (picker.opened) picker.close();
        }
        function ymd(d) {
            return [d.getFullYear(), d.getMonth() + 1, d.getDate()];
        }

        function test_calendarButtonStaysOutOfTab() {
            keyClick(Qt.Key_Tab);
            verify(input.input.activeFocus);
            keyClick(Qt.Key_Tab);
            verify(after.area.activeFocus, "Tab goes from the field to the next control");
        }

        function test_keyboardPicksAndReportsTheSameDayToo() {
            input.pickerAction();
            verify(picker.opened);
            compare(picker.title, "mars 2024");
            keyClick(Qt.Key_Return);
            verify(!picker.opened);
            compare(top.reports.length, 1, "the same day is reported when picked");
            compare(ymd(top.reports[0]), [2024, 3, 12]);
            input.pickerAction();
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_PageDown);
            compare(picker.title, "avril 2024");
            keyClick(Qt.Key_Enter);
            compare(ymd(top.reports[1]), [2024, 4, 20]);
            compare(input.text, "20/04/2024");
        }

        function test_cancelChangesNothing() {
            input.pickerAction();
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Escape);
            verify(!picker.opened);
            compare(top.reports, []);
            compare(input.text, "12/03/2024");
        }

        function test_noValueOpensOnToday() {
            top.day = null;
            input.pickerAction();
            const today = new Date();
            compare(ymd(picker.current), ymd(today));
            verify(picker.chosen === null);
        }

        function test_theCalendarStopsAtItsBounds_data() {
            return [
                { tag: "last day", start: new Date(2100, 11, 20), keys: [Qt.Key_PageDown, Qt.Key_Down, Qt.Key_Right], day: [2100, 12, 31] },
                { tag: "first day", start: new Date(1900, 0, 10), keys: [Qt.Key_PageUp, Qt.Key_Up, Qt.Key_Left], day: [1900, 1, 1] }
            ];
        }
        function test_theCalendarStopsAtItsBounds(data) {
            top.day = data.start;
            input.pickerAction();
            for (const k of data.keys) keyClick(k);
            keyClick(Qt.Key_Return);
            compare(ymd(top.reports[0]), data.day);
        }

        function test_clickOnADay() {
            input.pickerAction();
            const grid = findChild(picker, "monthGrid");
            // March 2024 starts on a Friday: the first row holds 26 February to 3 March,
            // so 5 March is the second day of the second row.
            mouseClick(grid, grid.width / 7 * 1.5, 38 * 1.5);
            compare(ymd(top.reports[0]), [2024, 3, 5]);
        }
    }
}
