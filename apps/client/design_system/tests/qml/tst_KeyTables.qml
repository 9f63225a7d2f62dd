import QtQuick
import QtTest
import DesignSystem

// The keys of the one-stop groups: what each key reports, and which keys
// are passed on to the screen around them.
Item {
    id: top
    width: 800
    height: 500

    property var reports: []
    property var passed: []
    readonly property var letters: [{ letter: "F", label: "Férié" }, { letter: "P", label: "Permanence" },
                                    { letter: "U", label: "Urgence" }]
    readonly property var hues: ["blue", "teal", "green", "amber", "orange", "red", "pink", "purple", "gray"]

    DisplayZoom {
        anchors.fill: parent

        // The screen: every key the controls pass on ends here.
        Item {
            id: screen
            anchors.fill: parent
            Keys.onPressed: event => {
                top.passed.push(event.key);
                event.accepted = true;
            }

            Column {
                x: 20
                y: 20
                spacing: 16
                SegmentedChoice {
                    id: segmented
                    label: "Côté"
                    options: [{ value: "a", label: "Gauche" }, { value: "b", label: "Droit" }, { value: "c", label: "Bilatéral" }]
                    onPicked: value => top.reports.push(value)
                }
                ToggleChips {
                    id: toggles
                    label: "Modificateurs"
                    options: top.letters
                    selected: ["F"]
                    onToggled: letter => top.reports.push(letter)
                }
                SwatchPicker {
                    id: swatches
                    width: 400
                    label: "Couleur"
                    options: top.hues.map((h, i) => ({ value: h, color: AppPalette.tagHues[i], label: h }))
                    onPicked: value => top.reports.push(value)
                }
            }
        }
    }

    TestCase {
        name: "KeyTables"
        when: windowShown

        readonly property var three: segmented.options

        function init() {
            AppMotion.forced = 1;
            top.reports = [];
            top.passed = [];
        }
        function press(control, key, modifiers) {
            control.forceActiveFocus(Qt.TabFocusReason);
            top.reports = [];
            top.passed = [];
            keyClick(key, modifiers === undefined ? Qt.NoModifier : modifiers);
        }

        function test_segmentedChoice_data() {
            const none = undefined;
            return [
                { tag: "Right steps", value: "b", key: Qt.Key_Right, reports: ["c"] },
                { tag: "Down steps", value: "b", key: Qt.Key_Down, reports: ["c"] },
                { tag: "Right on the last sends it again", value: "c", key: Qt.Key_Right, reports: ["c"] },
                { tag: "Right with none picks the first", value: none, key: Qt.Key_Right, reports: ["a"] },
                { tag: "Left steps back", value: "b", key: Qt.Key_Left, reports: ["a"] },
                { tag: "Up on the first sends it again", value: "a", key: Qt.Key_Up, reports: ["a"] },
                { tag: "Left with none picks the last", value: none, key: Qt.Key_Left, reports: ["c"] },
                { tag: "Delete sends none", value: "b", key: Qt.Key_Delete, reports: [none] },
                { tag: "Backspace sends none even with none", value: none, key: Qt.Key_Backspace, reports: [none] },
                { tag: "digit 3 picks the third", value: "a", key: Qt.Key_3, reports: ["c"] },
                { tag: "keypad 2 picks the second", value: none, key: Qt.Key_2, modifiers: Qt.KeypadModifier, reports: ["b"] },
                { tag: "digit 4 is passed on", value: "a", key: Qt.Key_4, reports: [], passed: true },
                { tag: "digit 0 is passed on", value: "a", key: Qt.Key_0, reports: [], passed: true },
                { tag: "Home is passed on", value: "a", key: Qt.Key_Home, reports: [], passed: true },
                { tag: "no options: Right is passed on", value: none, options: [], key: Qt.Key_Right, reports: [], passed: true },
                { tag: "no options: Delete still sends none", value: none, options: [], key: Qt.Key_Delete, reports: [none] }
            ];
        }
        function test_segmentedChoice(data) {
            segmented.options = data.options !== undefined ? data.options : three;
            segmented.value = data.value;
            press(segmented, data.key, data.modifiers);
            compare(top.reports, data.reports);
            compare(top.passed.length, data.passed ? 1 : 0, "passed on");
            segmented.options = three;
        }

        function test_toggleChips_data() {
            return [
                { tag: "a typed lower-case letter toggles its chip", cursor: 0, key: Qt.Key_P, reports: ["P"], after: 1 },
                { tag: "a letter of no chip is passed on", cursor: 0, key: Qt.Key_X, reports: [], after: 0, passed: true },
                { tag: "Space toggles the chip at the cursor", cursor: 1, key: Qt.Key_Space, reports: ["P"], after: 1 },
                { tag: "Enter toggles the chip at the cursor", cursor: 2, key: Qt.Key_Return, reports: ["U"], after: 2 },
                { tag: "Right moves without toggling", cursor: 0, key: Qt.Key_Right, reports: [], after: 1 },
                { tag: "Right on the last chip stays", cursor: 2, key: Qt.Key_Right, reports: [], after: 2 },
                { tag: "Up on the first chip stays", cursor: 0, key: Qt.Key_Up, reports: [], after: 0 },
                { tag: "a cursor past the end is used clamped", cursor: 7, key: Qt.Key_Space, reports: ["U"], after: 7 },
                { tag: "and brought back by an arrow", cursor: 7, key: Qt.Key_Left, reports: [], after: 2 },
                { tag: "a key that types nothing is passed on", cursor: 0, key: Qt.Key_Home, reports: [], after: 0, passed: true },
                { tag: "no options: every key is passed on", cursor: 0, options: [], key: Qt.Key_Space, reports: [], after: 0, passed: true }
            ];
        }
        function test_toggleChips(data) {
            toggles.options = data.options !== undefined ? data.options : top.letters;
            toggles.cursor = data.cursor;
            press(toggles, data.key);
            compare(top.reports, data.reports);
            compare(toggles.cursor, data.after, "cursor");
            compare(top.passed.length, data.passed ? 1 : 0, "passed on");
            compare(toggles.selected, ["F"], "the control never changes its selection");
            toggles.options = top.letters;
        }

        function test_swatchPicker_data() {
            return [
                { tag: "Right with none picks the first", value: undefined, key: Qt.Key_Right, reports: ["blue"] },
                { tag: "Left with none picks the first too", value: undefined, key: Qt.Key_Left, reports: ["blue"] },
                { tag: "Right steps", value: "amber", key: Qt.Key_Right, reports: ["orange"] },
                { tag: "Up steps back", value: "amber", key: Qt.Key_Up, reports: ["green"] },
                { tag: "Down on the last sends it again", value: "gray", key: Qt.Key_Down, reports: ["gray"] },
                { tag: "digit 9 picks the ninth", value: undefined, key: Qt.Key_9, reports: ["gray"] },
                { tag: "digit 0 is passed on", value: "teal", key: Qt.Key_0, reports: [], passed: true },
                { tag: "Delete is passed on", value: "teal", key: Qt.Key_Delete, reports: [], passed: true },
                { tag: "End is passed on", value: "teal", key: Qt.Key_End, reports: [], passed: true }
            ];
        }
        function test_swatchPicker(data) {
            swatches.value = data.value;
            press(swatches, data.key);
            compare(top.reports, data.reports);
            compare(top.passed.length, data.passed ? 1 : 0, "passed on");
        }
    }
}
