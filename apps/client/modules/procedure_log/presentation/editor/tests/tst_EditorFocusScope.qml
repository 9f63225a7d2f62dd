import QtQuick
import QtTest
import OrvaneProcedureLog

// The editor's focus scope alone: Tab follows the stops, not the item
// tree; items of one stop keep their reading order; items without a stop
// come last; hidden and disabled items are skipped; the walk wraps.
Item {
    id: scene
    width: 400
    height: 400

    component Stop: Rectangle {
        property string name
        width: 20
        height: 20
        activeFocusOnTab: true
        Accessible.name: name
    }

    EditorFocusScope {
        id: scope
        anchors.fill: parent

        Stop { name: "header" }
        Column {
            EditorTabStop.stop: EditorTabStops.notes
            Stop { name: "notes a" }
            Stop { name: "hidden"; visible: false }
            Stop { name: "notes b" }
        }
        Stop { name: "off"; enabled: false; EditorTabStop.stop: EditorTabStops.tags }
        Stop { name: "last name"; EditorTabStop.stop: EditorTabStops.lastName }
        Stop { name: "first name"; EditorTabStop.stop: EditorTabStops.firstName }
    }

    TestCase {
        name: "EditorFocusScope"
        when: windowShown

        function names(list) {
            return list.map(item => item.name);
        }
        function test_order_and_walk() {
            compare(names(scope.tabOrder()), ["last name", "first name", "notes a", "notes b", "header"]);
            scope.tabOrder()[0].forceActiveFocus();
            const seen = [];
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Tab);
                seen.push(scene.Window.activeFocusItem.name);
            }
            compare(seen, ["first name", "notes a", "notes b", "header", "last name"]);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(scene.Window.activeFocusItem.name, "header");
        }
    }
}
