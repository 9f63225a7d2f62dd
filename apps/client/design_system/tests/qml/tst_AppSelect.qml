import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 600
    height: 500

    property var reason: undefined
    property var reports: []

    DisplayZoom {
        anchors.fill: parent
        Column {
            x: 20
            y: 20
            spacing: 12
            AppButton { id: before; label: "Avant"; action: function () {} }
            AppSelect {
                id: select
                width: 300
                value: top.reason
                hint: "Choisir un motif"
                accessibleName: "Motif"
                items: [
                    { value: null, label: "Aucun" },
                    { value: "ED", label: "Exigence particulière du patient" },
                    { value: "DE", label: "Dépassement exceptionnel" }
                ]
                onEdited: value => {
                    top.reports.push(value);
                    top.reason = value;
                }
            }
        }
    }

    TestCase {
        name: "AppSelect"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.reason = undefined;
            top.reports = [];
            before.area.forceActiveFocus();
        }

        function test_keyboard() {
            keyClick(Qt.Key_Tab);
            verify(!select.menu.opened);
            keyClick(Qt.Key_Space);
            verify(select.menu.opened, "Space opens the menu");
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Return);
            verify(!select.menu.opened);
            compare(top.reports, ["DE"], "the arrows stop at the last entry");
            keyClick(Qt.Key_Enter);
            verify(select.menu.opened, "Enter opens it too, on the current value");
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Escape);
            verify(!select.menu.opened);
            compare(top.reports, ["DE"], "Escape chooses nothing");
        }

        function test_noneIsNeverReported() {
            select.menu.open();
            keyClick(Qt.Key_Return);
            compare(top.reports, []);
        }

        function test_hintAndClick() {
            compare(select.currentIndex, -1);
            mouseClick(select);
            verify(select.menu.opened);
            // The second entry, under the field.
            mouseClick(select, 100, select.height + 4 + 4 + 34 + 17);
            compare(top.reports, ["ED"]);
            compare(select.currentIndex, 1);
        }
    }
}
