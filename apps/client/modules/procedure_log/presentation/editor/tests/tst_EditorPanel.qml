import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog
import ProcedureEditorTesting

// The editor panel on the real core: Tab follows the fields' stops with
// the header's controls last and Shift+Tab walks back, each field the
// focus comes to scrolled into view; the save indicator
// and the title follow the automatic save; a failed save shows its error.
Item {
    id: scene
    width: 540
    height: 900

    property int closed: 0

    Component {
        id: panelComponent
        ProcedureEditorPanel {
            width: scene.width
            height: scene.height
            onClose: scene.closed++
        }
    }

    TestCase {
        name: "EditorPanel"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            scene.closed = 0;
        }

        function make(controller, actions) {
            const panel = createTemporaryObject(panelComponent, scene,
                                                { controller: controller, actions: actions });
            verify(panel);
            waitForRendering(panel);
            return panel;
        }
        function named(panel, name) {
            const found = findChild(panel, name);
            verify(found, name);
            return found;
        }
        function focused() {
            return scene.Window.activeFocusItem;
        }
        function nameOf(item) {
            // A text field's focus sits in its input; the control is named.
            return EditorFixture.accessibleName(item);
        }
        // The names Tab (or Shift+Tab) visits from the focused item until
        // the walk comes back to it.
        function walk(modifiers) {
            const first = focused();
            const names = [nameOf(first)];
            for (let i = 0; i < 60; ++i) {
                keyClick(Qt.Key_Tab, modifiers);
                if (focused() === first) return names;
                names.push(nameOf(focused()));
            }
            return names.concat(["(no cycle)"]);
        }

        function test_enumerations_match_the_controller_data() {
            return [
                { tag: "ProcedureField", values: ProcedureField },
                { tag: "SaveState", values: SaveState },
                { tag: "EditorAction", values: EditorAction },
                { tag: "EditorCatalogKind", values: EditorCatalogKind },
                { tag: "EditorTabStops", values: EditorTabStops },
            ];
        }
        function test_enumerations_match_the_controller(data) {
            const expected = EditorFixture.enumValues(data.tag);
            const keys = Object.keys(expected);
            verify(keys.length > 0);
            for (const key of keys) compare(data.values[key], expected[key], key);
        }

        function test_tab_order_data() {
            const patient = ["Nom", "Prénom", "Date de naissance", "Sexe", "Tags",
                             "Date de l’intervention", "Durée opératoire", "Pathologie", "Côté",
                             "Type d’intervention", "Laboratoire", "Notes internes",
                             "Problème rencontré pendant l’intervention"];
            // The billing card from the act picker on, then the payments card.
            const billing = ["Cotation CCAM", "Dépassement d’honoraires", "Couverture du patient",
                             "Urgence médicale", "Ajouter un paiement", "Marquer comme payé"];
            const followUp = billing.concat(["Résultat post-opératoire", "Notes de suivi",
                                             "Satisfaction du patient"]);
            return [
                { tag: "no adverse event", event: false,
                  order: patient.concat(followUp, ["Plus d’actions", "Fermer"]) },
                { tag: "adverse event", event: true,
                  order: patient.concat(["Type d’événement", "Gravité", "Description de l’événement"],
                                        followUp, ["Plus d’actions", "Fermer"]) },
            ];
        }
        function test_tab_order(data) {
            const controller = EditorFixture.openNew();
            controller.update(ProcedureField.adverseEvent, data.event);
            const panel = make(controller, [EditorAction.duplicate, EditorAction.saveAsTemplate,
                                            EditorAction.remove]);
            named(panel, "lastName").input.forceActiveFocus();
            compare(walk(Qt.NoModifier), data.order);
            const back = walk(Qt.ShiftModifier);
            compare(back, [data.order[0]].concat(data.order.slice(1).reverse()));
            controller.dispose();
        }

        function holds(ancestor, item) {
            for (let at = item; at; at = at.parent)
                if (at === ancestor) return true;
            return false;
        }
        // In a panel shorter than its cards, every field the focus comes
        // to, by Tab and by Shift+Tab, lies inside the scrolling column's
        // view; the header's controls stand above it.
        function test_the_focused_field_scrolls_into_view_data() {
            return [
                { tag: "Tab", modifiers: Qt.NoModifier },
                { tag: "Shift+Tab", modifiers: Qt.ShiftModifier },
            ];
        }
        function test_the_focused_field_scrolls_into_view(data) {
            const controller = EditorFixture.openNew();
            controller.update(ProcedureField.adverseEvent, true);
            const panel = make(controller, [EditorAction.duplicate]);
            const scroller = named(panel, "editorScroll");
            verify(scroller.contentHeight > 2 * scroller.height);
            named(panel, "lastName").input.forceActiveFocus();
            const first = focused();
            let fields = 0;
            let lowest = 0;
            for (let i = 0; i < 60; ++i) {
                const before = scroller.contentY;
                keyClick(Qt.Key_Tab, data.modifiers);
                const item = focused();
                if (item === first) break;
                if (!holds(scroller.contentItem, item)) continue;
                ++fields;
                const at = item.mapToItem(scroller, 0, 0);
                verify(at.y >= 0 && at.y + item.height <= scroller.height,
                       nameOf(item) + " lies at " + at.y + ".." + (at.y + item.height)
                       + " of a view " + scroller.height + " high");
                // A field already well inside the view, its label with it,
                // leaves the column where it is.
                const was = at.y + scroller.contentY - before;
                if (was >= 60 && was + item.height <= scroller.height - 60)
                    compare(scroller.contentY, before, nameOf(item) + " was in view at " + was);
                lowest = Math.max(lowest, scroller.contentY);
            }
            verify(fields > 20, fields + " fields");
            verify(lowest > scroller.height, "the column scrolled down to " + lowest);
            // The act picker in the middle of the view takes the focus (a
            // click): the column stays, though the card around it is taller
            // than what is left below it.
            const picker = named(panel, "actsQuery");
            scroller.contentY = picker.mapToItem(scroller.contentItem, 0, 0).y - scroller.height / 2;
            const still = scroller.contentY;
            picker.input.forceActiveFocus(Qt.MouseFocusReason);
            compare(scroller.contentY, still, "the picker was in view");
            controller.dispose();
        }

        function test_escape_closes() {
            const controller = EditorFixture.openNew();
            const panel = make(controller, []);
            named(panel, "lastName").input.forceActiveFocus();
            keyClick(Qt.Key_Escape);
            compare(scene.closed, 1);
            named(panel, "notes").input.forceActiveFocus();
            keyClick(Qt.Key_Escape);
            compare(scene.closed, 2);
            controller.dispose();
        }

        function test_save_indicator_and_title() {
            const controller = EditorFixture.openNew();
            const panel = make(controller, [EditorAction.duplicate, EditorAction.remove]);
            const indicator = named(panel, "saveIndicator");
            const deleteEntry = named(panel, "deleteEntry");
            compare(panel.title, "Nouvelle intervention");
            compare(indicator.text, "Enregistrement automatique");
            compare(panel.offersDelete, false);
            compare(EditorFixture.accessibleRole(named(panel, "saveIndicatorText")), 0x08 /* AlertMessage */);

            named(panel, "lastName").input.forceActiveFocus();
            keyClick("D", Qt.ShiftModifier);
            keyClick("u");
            compare(controller.values[ProcedureField.lastName], "Du");
            EditorFixture.advance(499);
            compare(indicator.text, "Enregistrement automatique");
            EditorFixture.advance(1);
            compare(indicator.text, "Enregistrement…");
            tryCompare(indicator, "text", "Enregistré", 30000);
            compare(panel.title, ProcedureEditorTexts.title(controller.values[ProcedureField.surgeryDate]));
            verify(panel.title.startsWith("Intervention du "));
            compare(panel.offersDelete, true);
            compare(named(panel, "patientName").text, "DU");
            controller.dispose();
        }

        function test_failed_save_shows_the_error() {
            const controller = EditorFixture.openNew();
            const panel = make(controller, []);
            const indicator = named(panel, "saveIndicator");
            EditorFixture.refuseNextSave(controller);
            EditorFixture.advance(500);
            tryCompare(indicator, "text", "Échec de l’enregistrement", 30000);
            verify(controller.saveErrorText !== "");
            compare(indicator.tip, controller.saveErrorText);
            // The next valid edit saves.
            controller.update(ProcedureField.overFee, 15000);
            EditorFixture.advance(500);
            tryCompare(indicator, "text", "Enregistré", 30000);
            compare(indicator.tip, "Enregistré");
            controller.dispose();
        }
    }
}
