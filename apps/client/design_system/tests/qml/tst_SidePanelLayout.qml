import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 1600
    height: 400

    DisplayZoom {
        anchors.fill: parent
        SidePanelLayout {
            id: layout
            height: 300
            Rectangle { objectName: "page"; color: AppPalette.surface }
            panel: Rectangle { id: panel; color: AppPalette.surface }
        }
        SidePanelLayout {
            id: closed
            y: 320
            width: 800
            height: 60
            panelWidth: 540
            inlineMinWidth: 1100
            fullWidthBelow: 700
            panelOpen: false
            panel: Item { id: unused }
            Item { id: alone }
        }
    }

    TestCase {
        name: "SidePanelLayout"
        when: windowShown

        // The journal's and the to-do list's values (540, 1100, 700), the
        // collection's (440, 880, 700) and the CCAM simulation's (440, 1280,
        // 760) at the widths around their thresholds.
        function test_geometry_data() {
            const journal = { panel: 540, inline: 1100, full: 700 };
            const collection = { panel: 440, inline: 880, full: 700 };
            const ccam = { panel: 440, inline: 1280, full: 760 };
            return [
                { tag: "journal 699: whole width", v: journal, w: 699, mode: "over", x: 0, pw: 699 },
                { tag: "journal 720: 540, not 90 %", v: journal, w: 720, mode: "over", x: 180, pw: 540 },
                { tag: "journal 1000: over the right", v: journal, w: 1000, mode: "over", x: 460, pw: 540 },
                { tag: "journal 1100: beside", v: journal, w: 1100, mode: "beside", x: 560, pw: 540 },
                { tag: "journal 1440: beside", v: journal, w: 1440, mode: "beside", x: 900, pw: 540 },
                { tag: "collection 699: whole width", v: collection, w: 699, mode: "over", x: 0, pw: 699 },
                { tag: "collection 800: over, 440", v: collection, w: 800, mode: "over", x: 360, pw: 440 },
                { tag: "collection 879: over", v: collection, w: 879, mode: "over", x: 439, pw: 440 },
                { tag: "collection 880: beside", v: collection, w: 880, mode: "beside", x: 440, pw: 440 },
                { tag: "collection 1440: beside", v: collection, w: 1440, mode: "beside", x: 1000, pw: 440 },
                { tag: "ccam 759: whole width", v: ccam, w: 759, mode: "over", x: 0, pw: 759 },
                { tag: "ccam 760: over, 440", v: ccam, w: 760, mode: "over", x: 320, pw: 440 },
                { tag: "ccam 1279: over", v: ccam, w: 1279, mode: "over", x: 839, pw: 440 },
                { tag: "ccam 1280: beside", v: ccam, w: 1280, mode: "beside", x: 840, pw: 440 },
                { tag: "ccam 1440: beside", v: ccam, w: 1440, mode: "beside", x: 1000, pw: 440 },
                { tag: "narrow panel 480: 90 %", v: { panel: 460, inline: 880, full: 400 }, w: 480, mode: "over", x: 48, pw: 432 },
            ];
        }
        function test_geometry(data) {
            layout.panelWidth = data.v.panel;
            layout.inlineMinWidth = data.v.inline;
            layout.fullWidthBelow = data.v.full;
            layout.width = data.w;
            compare(layout.mode, data.mode);
            compare(layout.fitsBeside, data.mode === "beside");
            const slot = findChild(layout, "sidePanelSlot");
            const content = findChild(layout, "sidePanelContent");
            const rule = findChild(layout, "sidePanelRule");
            compare(panel.mapToItem(layout, 0, 0).x, data.x);
            compare(panel.width, data.pw);
            compare(panel.height, 300);
            if (data.mode === "beside") {
                verify(rule.visible);
                compare(rule.x + rule.width, data.x, "the rule sits between content and panel");
                compare(content.width, data.x - rule.width);
                compare(content.children[0].width, content.width, "the content takes the rest");
                compare(slot.color, Qt.rgba(0, 0, 0, 0), "no background beside");
            } else {
                verify(!rule.visible);
                compare(content.width, data.w, "the content stays under the panel");
                compare(slot.color, AppPalette.canvas);
            }
        }

        function test_withoutPanelNothingIsPlaced() {
            compare(closed.mode, "none");
            compare(closed.contentWidth, 800);
            compare(alone.width, 800);
            verify(!findChild(closed, "sidePanelSlot").visible);
            verify(!findChild(closed, "sidePanelRule").visible);
            // Whether an open panel would sit beside is known while closed.
            verify(!closed.fitsBeside);
            closed.width = 1100;
            verify(closed.fitsBeside);
            compare(closed.mode, "none");
            compare(alone.width, 1100);
            closed.width = 800;
            closed.panelOpen = true;
            compare(closed.mode, "over");
            compare(unused.width, 540);
            closed.panelOpen = false;
        }

        function test_overlaidPanelLeavesTheRestUsable() {
            layout.panelWidth = 540;
            layout.inlineMinWidth = 1100;
            layout.fullWidthBelow = 700;
            layout.width = 1000;
            const page = findChild(layout, "page");
            const hit = layout.childAt(100, 100);
            compare(hit, findChild(layout, "sidePanelContent"), "no barrier over the uncovered content");
            compare(layout.childAt(700, 100), findChild(layout, "sidePanelSlot"));
            verify(page.visible);
        }
    }
}
