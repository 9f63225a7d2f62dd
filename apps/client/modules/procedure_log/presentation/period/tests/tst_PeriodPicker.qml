import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog

// The period control over plain values: what each chip and field reports,
// which chip shows selected, and the notice of an end before the start.
Item {
    id: top
    width: 600
    height: 400

    property var presets: []
    property var starts: []
    property var ends: []

    PeriodPicker {
        id: picker
        width: 560
        start: new Date(2025, 2, 10)
        end: new Date(2025, 2, 20)
        presetAction: function (preset) { top.presets.push(preset); }
        startAction: function (date) { top.starts.push(date); }
        endAction: function (date) { top.ends.push(date); }
    }

    TestCase {
        name: "PeriodPicker"
        when: windowShown

        function init() {
            top.presets = [];
            top.starts = [];
            top.ends = [];
            picker.preset = -1;
            picker.invalid = false;
            picker.stacked = false;
        }

        function field(name) {
            const found = findChild(picker, name);
            verify(found !== null, name);
            return found;
        }

        function test_chips_report_their_preset_and_show_the_held_one() {
            const labels = ["Ce mois-ci", "Depuis le 1er janvier", "12 derniers mois",
                            "Année précédente"];
            for (let i = 0; i < 4; ++i) {
                const chip = field("preset" + i);
                compare(chip.label, labels[i]);
                verify(!chip.selected);
                mouseClick(chip);
            }
            compare(top.presets, [0, 1, 2, 3]);
            picker.preset = 2;
            verify(field("preset2").selected);
            verify(!field("preset0").selected);
        }

        function test_a_typed_day_is_reported_unless_it_is_the_one_shown() {
            const start = field("startField");
            start.input.forceActiveFocus();
            start.type("10/03/2025");
            compare(top.starts.length, 0);
            start.type("01/02/2025");
            compare(top.starts.length, 1);
            compare(top.starts[0].getFullYear(), 2025);
            compare(top.starts[0].getMonth(), 1);
            compare(top.starts[0].getDate(), 1);
            // An incomplete or cleared field reports nothing.
            const end = field("endField");
            end.input.forceActiveFocus();
            end.type("3");
            end.type("");
            compare(top.ends.length, 0);
            end.type("31/12/2025");
            compare(top.ends.length, 1);
        }

        function test_the_notice_shows_only_while_invalid_and_stacked_fields_stand_in_a_column() {
            const notice = field("endBeforeStart");
            verify(!notice.visible);
            picker.invalid = true;
            verify(notice.visible);
            compare(notice.text, "La date de fin ne peut pas être antérieure à la date de début.");
            compare(notice.Accessible.role, Accessible.AlertMessage);

            const start = field("startField");
            const end = field("endField");
            verify(end.mapToItem(picker, 0, 0).x > start.mapToItem(picker, 0, 0).x);
            picker.stacked = true;
            wait(0);
            compare(end.mapToItem(picker, 0, 0).x, start.mapToItem(picker, 0, 0).x);
            verify(end.mapToItem(picker, 0, 0).y > start.mapToItem(picker, 0, 0).y);
        }
    }
}
