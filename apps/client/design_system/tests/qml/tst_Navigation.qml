import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 900
    height: 700

    property var chosen: []
    property var sheetResult: "pending"

    DisplayZoom {
        anchors.fill: parent

        Row {
            Sidebar {
                id: sidebar
                height: 600
                brand: BrandLockup { lead: "Tav"; emphasis: "rel" }
                items: [
                    SidebarSectionLabel { id: section; label: "Activité" },
                    NavItem { id: plainItem; icon: AppIcons.journal; label: "Journal"; selected: true; tapAction: () => top.chosen.push("journal") },
                    NavItem { id: countedItem; icon: AppIcons.event; selectedIcon: AppIcons.check; label: "À facturer"; count: 123; tapAction: () => top.chosen.push("billing") }
                ]
            }
            Column {
                width: 400
                spacing: 10
                AppTabBar {
                    id: tabs
                    width: 400
                    semanticLabel: "Sections"
                    tabs: [{ value: "a", label: "Mois" }, { value: "b", label: "Année" }]
                    selected: "none"
                    selectAction: value => top.chosen.push(value)
                }
                BottomNav {
                    id: bottom
                    width: 240
                    selectAction: index => top.chosen.push(index)
                    items: [
                        { icon: AppIcons.journal, label: "Journal" },
                        { icon: AppIcons.settings, label: "Réglages de l’appareil et du coffre", count: 4500 },
                        { icon: AppIcons.lock, label: "Verrouiller" }
                    ]
                }
                Sidebar {
                    id: withFooter
                    height: 200
                    footer: NavItem { id: lockItem; icon: AppIcons.lock; label: "Verrouiller" }
                }
            }
        }
    }

    TestCase {
        name: "Navigation"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.chosen = [];
        }

        function test_navItems() {
            const icon = findChild(plainItem, "navItemIcon");
            compare(icon.text, AppIcons.journal, "no selected icon: the icon stays");
            compare(icon.color, AppPalette.primary);
            compare(findChild(plainItem, "navItemBox").color, AppPalette.selection);
            compare(findChild(countedItem, "navItemBadge").label, "99+");
            compare(countedItem.area.accessibleName, "À facturer (123)");
            compare(plainItem.area.accessibleName, "Journal");
            compare(countedItem.width, sidebar.width - 24, "entries stretch to the column");

            plainItem.area.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            verify(countedItem.area.activeFocus, "the section label takes no focus");
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            keyClick(Qt.Key_Return);
            mouseClick(plainItem);
            compare(top.chosen, ["billing", "journal", "journal"], "the selected entry reports again");

            countedItem.selected = true;
            compare(findChild(countedItem, "navItemIcon").text, AppIcons.check);
            compare(findChild(countedItem, "navItemIcon").weight, 500);
            countedItem.selected = false;
        }

        function test_sidebarFooter() {
            verify(!findChild(sidebar, "footerBorder").visible, "an empty footer has no border");
            verify(findChild(withFooter, "footerBorder").visible);
            compare(lockItem.width, withFooter.width - 24);
            const at = lockItem.mapToItem(withFooter, 0, 0);
            compare(at.y + lockItem.height, withFooter.height - 16, "the footer sits at the bottom");
        }

        function test_tabBar() {
            for (let i = 0; i < 2; ++i)
                compare(findChild(tabs, "tab" + i).isSelected, false, "a selection matching no tab selects none");
            mouseClick(findChild(tabs, "tab1"));
            compare(top.chosen, ["b"]);
            tabs.selected = "a";
            const border = findChild(findChild(tabs, "tab0"), "tabBorder");
            compare(border.color, AppPalette.primary);
            compare(border.height, 2);
            tabs.selected = "none";
        }

        function test_bottomNav() {
            for (let i = 0; i < 3; ++i) {
                const item = findChild(bottom, "bottomItem" + i);
                verify(!findChild(item, "selectedBar").visible, "no selected index: no bar");
                compare(findChild(item, "bottomIcon").color, AppPalette.textSecondary);
            }
            const wide = findChild(bottom, "bottomItem1");
            const label = findChild(wide, "bottomLabel");
            verify(label.scale < 1, "a wide label is shrunk");
            verify(!label.truncated, "and never cut");
            compare(label.lineCount, 1);
            verify(label.width * label.scale <= wide.width - 8 + 0.01);
            compare(findChild(wide, "bottomBadge").label, "99+");

            mouseClick(wide, 2, 2);
            bottom.selectedIndex = 1;
            mouseClick(wide, wide.width - 2, wide.height - 2);
            compare(top.chosen, [1, 1], "the whole item presses, also when selected");
            const bar = findChild(wide, "selectedBar");
            verify(bar.visible);
            compare(bar.width, Math.round(wide.width * 0.44));
            bottom.selectedIndex = -1;
        }

        function openSheet() {
            top.sheetResult = "pending";
            AppDialogs.showNavSheet([
                { value: "/procedures", icon: AppIcons.journal, label: "Journal" },
                { value: "/settings", icon: AppIcons.settings, label: "Réglages", selected: true, count: 2 }
            ]).then(value => top.sheetResult = value);
            let sheet = null;
            tryVerify(() => (sheet = findChild(Overlays.host, "navSheet")) !== null && sheet.visible);
            tryVerify(() => sheet.height > 100 && sheet.y === Overlays.host.height - sheet.height,
                      1000, "the sheet has risen with its rows");
            return sheet;
        }

        function test_sheet_data() {
            return [
                { tag: "row", close: sheet => mouseClick(findChild(sheet, "sheetRow1")), result: "/settings" },
                { tag: "escape", close: () => keyClick(Qt.Key_Escape), result: null },
                { tag: "barrier", close: () => mouseClick(Overlays.host, 10, 10), result: null },
                { tag: "drag", close: sheet => mouseDrag(sheet, 100, 8, 0, sheet.height * 0.6), result: null }
            ];
        }
        function test_sheet(data) {
            const sheet = openSheet();
            data.close(sheet);
            tryCompare(top, "sheetResult", data.result);
            tryVerify(() => findChild(Overlays.host, "navSheet") === null || !findChild(Overlays.host, "navSheet").visible);
        }

        function test_sheetKeys() {
            const sheet = openSheet();
            const row = findChild(sheet, "sheetRow0");
            tryVerify(() => row.children[row.children.length - 1].activeFocus, 1000, "the first row has the focus");
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Return);
            tryCompare(top, "sheetResult", "/settings");
        }
    }
}
