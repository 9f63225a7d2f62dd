import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 640
    height: 640

    property string pin
    property var changes: []
    property var completions: []
    property var order: []
    property bool storing: true
    property bool actionRan: false

    DisplayZoom {
        anchors.fill: parent
        FocusScope {
            id: screen
            anchors.fill: parent
            property int screenKeys: 0
            Keys.onPressed: event => { screen.screenKeys++; event.accepted = true; }
            PinEntry {
                id: entry
                length: 6
                value: top.pin
                semanticLabel: "Code PIN à 6 chiffres"
                deleteLabel: "Effacer le dernier chiffre"
                onEdited: value => {
                    top.changes.push(value);
                    top.order.push("changed");
                    if (top.storing) top.pin = value;
                }
                onCompleted: value => {
                    top.completions.push(value);
                    top.order.push("completed");
                }
            }
        }
    }

    TestCase {
        name: "PinEntry"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.pin = "";
            top.changes = [];
            top.completions = [];
            top.order = [];
            top.storing = true;
            entry.inputEnabled = true;
            entry.error = false;
            entry.action = null;
            screen.screenKeys = 0;
            entry.forceActiveFocus();
        }

        function findKey(name) {
            return findChild(entry, name);
        }

        function test_autofocus() {
            verify(entry.activeFocus);
        }

        function test_sevenDigitsReportSixChangesAndOneCompletion() {
            for (const k of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4, Qt.Key_5, Qt.Key_6, Qt.Key_7])
                keyClick(k);
            compare(top.changes, ["1", "12", "123", "1234", "12345", "123456"]);
            compare(top.completions, ["123456"]);
            compare(top.order[top.order.length - 1], "completed");
            compare(top.order[top.order.length - 2], "changed");
            compare(screen.screenKeys, 0, "the seventh digit is consumed");
            compare(entry.Accessible.description, "6/6");
        }

        function test_backspace() {
            keyClick(Qt.Key_Backspace);
            compare(top.changes, [], "Backspace on an empty entry reports nothing");
            compare(screen.screenKeys, 0, "and is consumed");
            keyClick(Qt.Key_4);
            keyClick(Qt.Key_2);
            keyClick(Qt.Key_Backspace);
            compare(top.changes, ["4", "42", "4"]);
            compare(top.completions, []);
        }

        function test_digitsBeforeTheCallerStores() {
            top.storing = false;
            keyClick(Qt.Key_7);
            keyClick(Qt.Key_8);
            compare(top.changes, ["7", "78"]);
            compare(top.pin, "");
            top.pin = "7";
            compare(entry.working, "7", "a new value replaces the working copy");
        }

        function test_otherKeysReachTheScreen() {
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Escape);
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Tab);
            compare(screen.screenKeys, 4);
            compare(top.changes, []);
        }

        function test_keypad() {
            const deleteKey = findKey("deleteKey");
            verify(deleteKey);
            const five = findKey("key5");
            compare(five.label, "5");
            mouseClick(five);
            mouseClick(five);
            compare(top.pin, "55");
            mouseClick(deleteKey);
            compare(top.pin, "5");
            verify(entry.activeFocus, "the keypad leaves the focus on the entry");
        }

        function test_disabled() {
            top.pin = "12";
            entry.inputEnabled = false;
            entry.action = { icon: AppIcons.fingerprint, label: "Déverrouiller par empreinte", onPressed: () => top.actionRan = true };
            top.actionRan = false;
            keyClick(Qt.Key_3);
            keyClick(Qt.Key_Backspace);
            mouseClick(findKey("deleteKey"));
            mouseClick(findKey("actionKey"));
            compare(top.changes, []);
            compare(top.pin, "12");
            compare(screen.screenKeys, 0, "keys are consumed while disabled");
            verify(!top.actionRan, "the extra action is disabled too");
            entry.inputEnabled = true;
            mouseClick(findKey("actionKey"));
            verify(top.actionRan);
        }

        function test_stitchColours() {
            top.pin = "123456";
            compare(findChild(entry, "stitch0").color, AppPalette.text);
            compare(findChild(entry, "stitch5").color, AppPalette.brandAccent);
            top.pin = "12";
            compare(findChild(entry, "stitch1").color, AppPalette.text);
            compare(findChild(entry, "stitch2").color, AppPalette.border);
            entry.error = true;
            compare(findChild(entry, "stitch0").color, AppPalette.danger);
            compare(findChild(entry, "stitch5").color, AppPalette.border);
        }
    }
}
