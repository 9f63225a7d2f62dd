import QtQuick
import QtTest
import DesignSystem

// Pixel probes of drawn frames: the primary fill, the focus ring outside
// the edge, the text field's state borders, thin lines under a zoom below
// 100 %, and a menu drawn and pressed under the 110 % zoom.
Item {
    id: top
    width: 1100
    height: 700

    property var picked: []

    DisplayZoom {
        id: zoom
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: AppPalette.canvas
        }

        Column {
            x: 20
            y: 20
            spacing: 16
            AppButton { id: primary; label: "Enregistrer"; action: () => {} }
            AppButton { id: ringed; variant: "secondary"; label: "Annuler"; action: () => {} }
            AppTextField { id: field; width: 200; accessibleName: "Montant" }
            AppButton { id: menuButton; label: "Actions"; action: () => menu.open() }
            AppTextField { id: thin; width: 201; accessibleName: "Référence" }
            AppCard { id: card; width: 203; height: 61 }
        }

        AppMenu {
            id: menu
            anchorItem: menuButton
            AppMenuItem { id: duplicate; label: "Dupliquer"; action: () => top.picked.push("duplicate") }
            AppMenuItem { id: remove; label: "Supprimer"; action: () => top.picked.push("remove") }
        }
    }

    TestCase {
        name: "Probes"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            AppPalette.switchTo(false, false);
            zoom.factor = 1;
            top.picked = [];
            field.errorText = "";
            field.enabled = true;
            mouseMove(top, top.width - 1, top.height - 1);
            primary.area.forceActiveFocus();
        }
        function cleanup() {
            menu.close();
            AppPalette.switchTo(false, false);
            zoom.factor = 1;
        }

        function shot() {
            waitForRendering(top);
            return grabImage(top);
        }
        // The colour drawn at (x, y) of `item`, in its own logical pixels.
        function at(image, item, x, y) {
            const p = item.mapToItem(top, x, y);
            return image.pixel(Math.floor(p.x), Math.floor(p.y));
        }
        function same(a, b) {
            return Qt.colorEqual(a, b);
        }

        function test_primaryFill_data() {
            return [{ tag: "light", dark: false, fill: "#16202a" }, { tag: "dark", dark: true, fill: "#ecebe6" }];
        }
        function test_primaryFill(data) {
            AppPalette.switchTo(data.dark, false);
            const image = shot();
            verify(same(at(image, primary, 4, primary.height / 2), data.fill),
                   "fill " + at(image, primary, 4, primary.height / 2));
        }

        function test_focusRingIsTwoPixelsOutsideTheEdge() {
            ringed.area.forceActiveFocus(Qt.TabFocusReason);
            const image = shot();
            const mid = ringed.height / 2;
            for (const x of [-1, -2, ringed.width, ringed.width + 1])
                verify(same(at(image, ringed, x, mid), AppPalette.focus), "ring at x " + x);
            for (const x of [-3, ringed.width + 2])
                verify(same(at(image, ringed, x, mid), AppPalette.canvas), "canvas at x " + x + ": " + at(image, ringed, x, mid) + " " + AppPalette.canvas);
            verify(same(at(image, ringed, 0, mid), AppPalette.borderStrong), "the button's own border is kept");
            for (const y of [-1, -2, ringed.height, ringed.height + 1])
                verify(same(at(image, ringed, ringed.width / 2, y), AppPalette.focus), "ring at y " + y);
        }

        function test_fieldBorderByState_data() {
            return [
                { tag: "error focused", error: true, focused: true, colour: "danger", width: 2 },
                { tag: "error unfocused", error: true, colour: "danger", width: 1 },
                { tag: "error hovered", error: true, hovered: true, colour: "danger", width: 1 },
                { tag: "focused", focused: true, colour: "focus", width: 2 },
                { tag: "hovered", hovered: true, colour: "textSecondary", width: 1 },
                { tag: "plain", colour: "borderStrong", width: 1 },
                { tag: "disabled, even in error", error: true, disabled: true, colour: "border", width: 1 }
            ];
        }
        function test_fieldBorderByState(data) {
            field.errorText = data.error ? "Montant non valide." : "";
            field.enabled = !data.disabled;
            if (data.focused) field.input.forceActiveFocus();
            if (data.hovered) mouseMove(field, field.width / 2, 20);
            const image = shot();
            const mid = 20;
            const colour = AppPalette[data.colour];
            const inside = data.disabled ? AppPalette.surfaceMuted : AppPalette.surface;
            for (let x = 0; x < data.width; ++x)
                verify(same(at(image, field, x, mid), colour), "border pixel " + x + " is " + at(image, field, x, mid));
            verify(same(at(image, field, data.width, mid), inside), "the fill starts after " + data.width + " px");
            const frame = findChild(field, "fieldFrame");
            verify(same(at(image, field, field.width / 2, frame.height - data.width), colour), "bottom edge");
        }

        // A line drawn in `colour` over `fill` is there when some pixel
        // across it is at least 40 % of the way from the fill to the line.
        function lineSeen(image, item, fill, colour, x0, y0, dx, dy) {
            let best = 0;
            for (let i = -2; i <= 2; ++i) {
                const c = at(image, item, x0 + i * dx, y0 + i * dy);
                const t = (c.r - fill.r) / (colour.r - fill.r);
                best = Math.max(best, t);
            }
            return best >= 0.4;
        }
        function test_thinLinesUnderZoom_data() {
            return [{ tag: "80 %", factor: 0.8 }, { tag: "90 %", factor: 0.9 }, { tag: "100 %", factor: 1.0 }];
        }
        function test_thinLinesUnderZoom(data) {
            zoom.factor = data.factor;
            const image = shot();
            for (const probe of [{ name: "field", item: thin, line: AppPalette.borderStrong, fill: AppPalette.surface },
                                 { name: "card", item: card, line: AppPalette.border, fill: AppPalette.surface }]) {
                const item = probe.item;
                const w = item.width, h = item.height;
                const edges = [["left", 0.5, h / 2, 1, 0], ["right", w - 0.5, h / 2, 1, 0],
                               ["top", w / 2, 0.5, 0, 1], ["bottom", w / 2, h - 0.5, 0, 1]];
                for (const e of edges) {
                    verify(lineSeen(image, item, probe.fill, probe.line, e[1], e[2], e[3] / data.factor, e[4] / data.factor),
                           probe.name + " " + e[0] + " edge at " + data.tag);
                }
            }
        }

        function test_menuUnder110IsDrawnLargerAndPressedWhereDrawn() {
            zoom.factor = 1.1;
            compare(zoom.zoomedRoot.width, 1000, "a 1100-pixel window lays out 1000 pixels");
            menuButton.action();
            tryVerify(() => menu.opened);
            waitForRendering(top);
            const origin = remove.mapToItem(top, 0, 0);
            const end = remove.mapToItem(top, remove.width, remove.height);
            fuzzyCompare(end.x - origin.x, remove.width * 1.1, 0.01, "the menu is drawn 1.1 times larger");
            fuzzyCompare(end.y - origin.y, remove.height * 1.1, 0.01);
            const logical = remove.mapToItem(zoom.zoomedRoot, 0, 0);
            verify(origin.y > logical.y + 2, "so its entries are drawn below their laid-out place");
            // A press where the second entry is drawn, which at 100 % would
            // land elsewhere.
            mouseClick(top, (origin.x + end.x) / 2, end.y - 3);
            compare(top.picked, ["remove"]);
            verify(!menu.opened);
        }
    }
}
