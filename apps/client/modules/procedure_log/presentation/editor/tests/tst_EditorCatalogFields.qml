import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog
import ProcedureEditorTesting

// The editor's catalog fields driven as a user drives them, on the real
// core: a value typed then added by "Ajouter « … »", an existing value
// clicked in the list or reached by the arrows and Enter; each is attached
// to the procedure, shown under its field, saved, and read back from the
// core as the journal shows it.
Item {
    id: scene
    width: 540
    height: 900

    Component {
        id: panelComponent
        ProcedureEditorPanel {
            width: scene.width
            height: scene.height
        }
    }
    OverlayHost {
        anchors.fill: parent
    }

    TestCase {
        name: "EditorCatalogFields"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
        }

        function named(within, name) {
            const found = findChild(within, name);
            verify(found, name);
            return found;
        }
        // The visible item under `item` whose accessible name is `name`.
        function accessible(item, objectName, name) {
            if (item.objectName === objectName && item.visible
                    && EditorFixture.accessibleName(item) === name) {
                return item;
            }
            for (let i = 0; i < item.children.length; ++i) {
                const found = accessible(item.children[i], objectName, name);
                if (found) return found;
            }
            return null;
        }
        // QTest types ASCII only; accented input is the journeys' (xdotool).
        function typeText(text) {
            for (const c of text) keyClick(c);
        }
        // The option panel that shows (every select keeps its own in the
        // overlay host).
        function openPanel() {
            const layers = Overlays.host.children;
            for (let i = 0; i < layers.length; ++i) {
                if (!layers[i].visible) continue;
                const panel = findChild(layers[i], "optionsPanel");
                if (panel) return panel;
            }
            return null;
        }
        function chipLabels(select) {
            const labels = [];
            const chips = named(select, "chips");
            for (let i = 0; i < chips.children.length; ++i) {
                const chip = chips.children[i];
                if (chip.label !== undefined && chip.visible && chip.selected) labels.push(chip.label);
            }
            return labels;
        }

        function test_a_value_chosen_in_a_catalog_field_is_attached_and_saved_data() {
            return [
                { tag: "pathology typed, Enter on Ajouter", field: "pathologies",
                  kind: EditorCatalogKind.pathology, existing: [], typed: "Lesion meniscale",
                  way: "enter", chosen: "Ajouter «\u00a0Lesion meniscale\u00a0»",
                  expected: ["Lesion meniscale"] },
                { tag: "tag typed, click on Ajouter", field: "tags", kind: EditorCatalogKind.tag,
                  existing: [], typed: "Reprise", way: "click", chosen: "Ajouter «\u00a0Reprise\u00a0»",
                  expected: ["Reprise"] },
                { tag: "tag existing, clicked in the list", field: "tags",
                  kind: EditorCatalogKind.tag, existing: ["Ambulatoire", "Urgence"], typed: "",
                  way: "click", chosen: "Urgence", expected: ["Urgence"] },
                { tag: "pathology existing, Down then Enter", field: "pathologies",
                  kind: EditorCatalogKind.pathology,
                  existing: ["Rupture du LCA", "Rupture de la coiffe"], typed: "ruptu",
                  way: "down", chosen: "", expected: [] },
                { tag: "laboratory typed, Enter on Ajouter", field: "laboratory",
                  kind: EditorCatalogKind.laboratory, existing: [], typed: "Arthrex",
                  way: "enter", chosen: "Ajouter «\u00a0Arthrex\u00a0»", expected: ["Arthrex"] },
                { tag: "laboratory existing, clicked in the list", field: "laboratory",
                  kind: EditorCatalogKind.laboratory, existing: ["Smith & Nephew"], typed: "smith",
                  way: "click", chosen: "Smith & Nephew", expected: ["Smith & Nephew"] },
            ];
        }
        function test_a_value_chosen_in_a_catalog_field_is_attached_and_saved(data) {
            for (const label of data.existing) verify(EditorFixture.ensureCatalogValue(data.kind, label) !== "");
            const controller = EditorFixture.openNew();
            const panel = createTemporaryObject(panelComponent, scene,
                                                { controller: controller, actions: [] });
            verify(panel);
            waitForRendering(panel);
            const select = named(panel, data.field);
            const field = named(select, "searchField");
            const indicator = named(panel, "saveIndicator");

            mouseClick(field.input);
            verify(field.input.activeFocus, "the click focuses the field");
            typeText(data.typed);
            compare(field.text, data.typed);
            let list = null;
            tryVerify(() => (list = openPanel()) !== null, 5000, "the field's list opens");
            // Down goes to the second of the values offered, whichever the
            // catalog lists second.
            const chosen = data.way === "down" ? data.existing.filter(l => l !== select.rows[0].label)[0]
                                               : data.chosen;
            const expected = data.way === "down" ? [chosen] : data.expected;
            tryVerify(() => accessible(list, "optionRow", chosen) !== null, 5000,
                      "the list offers " + chosen);
            waitForRendering(list);
            const row = accessible(list, "optionRow", chosen);
            if (data.way === "click") {
                mouseClick(row);
            } else {
                if (data.way === "down") keyClick(Qt.Key_Down);
                verify(Qt.colorEqual(row.color, AppPalette.selection), "the chosen row is highlighted");
                keyClick(Qt.Key_Return);
            }

            // The value is attached: the field is empty again, and the value is
            // the procedure's and is shown under the field.
            const field_ = ProcedureField[data.field];
            tryVerify(() => {
                const value = controller.values[field_];
                return Array.isArray(value) || typeof value === "object" ? value !== null && value.length > 0
                                                                        : !!value;
            }, 10000, "the procedure holds the chosen value");
            compare(field.text, "");
            compare(chipLabels(select), expected);

            EditorFixture.advance(500);
            tryCompare(indicator, "text", "Enregistré", 30000);
            compare(EditorFixture.storedLabels(controller.id, field_), expected);
            controller.dispose();
        }
    }
}
