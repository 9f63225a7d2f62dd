import QtQuick
import QtTest
import DesignSystem
import DesignSystemTesting

Item {
    id: top
    width: 600
    height: 500

    property int taps: 0
    property bool knee: false

    DisplayZoom {
        anchors.fill: parent
        OverlayHost { anchors.fill: parent }
        Column {
            width: 300
            AppButton { id: opener; label: "Pathologie"; action: () => menu.toggle() }
            AppMenuCheckRow {
                id: enabledRow
                width: 300
                label: "Gonarthrose"
                semanticLabel: "Gonarthrose, 12 interventions"
                checked: top.knee
                tapAction: () => { top.knee = !top.knee; top.taps++; }
                trailing: StyledText { id: count; text: "12" }
            }
            AppMenuCheckRow { id: disabledRow; width: 300; label: "Date"; checked: true }
            AppMenuCheckRow { id: mutedRow; width: 300; label: "Sans pathologie"; muted: true; tapAction: () => {} }
            AppMenuCheckRow {
                id: indented
                width: 300
                label: "Naissance"
                tapAction: () => {}
                leading: Item { width: 24; height: 1 }
            }
            AppButton { id: after; label: "Après"; action: () => {} }
        }
        AppMenu {
            id: menu
            anchorItem: opener
            AppMenuCheckRow { id: inMenu; label: "Coxarthrose"; tapAction: () => top.taps++ }
            AppMenuItem { id: item; label: "Tout effacer"; action: () => {} }
        }
    }

    TestCase {
        name: "MenuCheckRow"
        when: windowShown

        function label(row) { return findChild(row, "checkRowLabel"); }
        function indicator(row) { return findChild(row, "checkRowBoxIndicator"); }

        function test_pressAndKeys() {
            AppMotion.forced = 1;
            top.taps = 0;
            top.knee = false;
            compare(enabledRow.height, AppDensity.compactControlHeight);
            mouseClick(enabledRow, 150, 15);
            compare(top.taps, 1);
            verify(indicator(enabledRow).checked);
            keyClick(Qt.Key_Space);
            compare(top.taps, 1, "a press does not give the row the focus");
            opener.area.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            verify(enabledRow.area.activeFocus);
            compare(findChild(enabledRow, "checkRowBox").color, AppPalette.selection);
            keyClick(Qt.Key_Space);
            compare(top.taps, 2);
            verify(!indicator(enabledRow).checked);
            keyClick(Qt.Key_Tab);
            verify(mutedRow.area.activeFocus, "the disabled row is skipped");
        }

        function test_disabledRowKeepsItsState() {
            top.taps = 0;
            mouseClick(disabledRow, 150, 15);
            compare(top.taps, 0);
            verify(!disabledRow.area.activeFocus);
            verify(indicator(disabledRow).checked, "the check state shows while disabled");
            verify(!indicator(disabledRow).active, "in the disabled look");
            compare(label(disabledRow).color, AppPalette.textSecondary);
        }

        function test_labelsAndSlots_data() {
            return [
                { tag: "enabled", row: enabledRow, color: AppPalette.text, x: 12 + 16 + 10 },
                { tag: "muted", row: mutedRow, color: AppPalette.textSecondary, x: 12 + 16 + 10 },
                { tag: "indented", row: indented, color: AppPalette.text, x: 12 + 24 + 16 + 10 },
            ];
        }
        function test_labelsAndSlots(data) {
            const text = label(data.row);
            compare(text.color, data.color);
            compare(text.mapToItem(data.row, 0, 0).x, data.x);
            compare(text.textStyle.pixelSize, AppTypography.dense.pixelSize);
        }

        function test_trailingAndName() {
            const text = label(enabledRow);
            const end = text.mapToItem(enabledRow, text.width, 0).x;
            compare(count.mapToItem(enabledRow, 0, 0).x, end + 8);
            compare(count.mapToItem(enabledRow, count.width, 0).x, 300 - 12);
            compare(AccessProbe.name(enabledRow.area), "Gonarthrose, 12 interventions");
            compare(AccessProbe.role(enabledRow.area), Accessible.CheckBox);
            compare(AccessProbe.name(indented.area), "Naissance", "the label without a semantic label");
        }

        function test_menuStaysOpenOnToggle() {
            top.taps = 0;
            menu.open();
            tryVerify(() => menu.opened);
            waitForRendering(inMenu);
            mouseClick(inMenu, 40, 10);
            compare(top.taps, 1);
            verify(menu.opened, "a check row leaves the menu open");
            mouseClick(item, 40, 10);
            tryVerify(() => !menu.opened, 2000, "an item closes it");
        }
    }
}
