import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog
import ProcedureEditorTesting

// The billing profile flow that "Définir le profil" and the compliance
// page's button run, driven by the mouse alone on the real core: the
// sector's list opens over the dialog, "Secteur 2" and "OPTAM" are picked
// in it, and "Enregistrer" stores the profile that the store then shows.
Item {
    id: scene
    width: 800
    height: 900

    OverlayHost {
        anchors.fill: parent
    }

    TestCase {
        name: "EditorBillingProfile"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
        }

        // The visible item under `item` whose `label` or `text` is `text`.
        function showing(item, text) {
            if (item.visible && (item.label === text || item.text === text)) return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = showing(item.children[i], text);
                if (found) return found;
            }
            return null;
        }
        function openDialog() {
            const layers = Overlays.host.children;
            for (let i = 0; i < layers.length; ++i) {
                if (layers[i].opened && layers[i].title === "Profil de facturation") return layers[i];
            }
            return null;
        }

        // One run of the flow: `sector` and `option` picked by the mouse,
        // then "Enregistrer"; ends once the core has stored the profile.
        function pickByMouse(store, sectorLabel, optionLabel) {
            let ended = false;
            BillingDialogs.editBillingProfile(store, scene).then(() => ended = true);
            let dialog = null;
            tryVerify(() => (dialog = openDialog()) !== null, 5000, "the dialog opens");
            waitForRendering(dialog);
            const sector = findChild(dialog, "profileSector");
            mouseClick(sector);
            tryVerify(() => sector.menu.opened, 5000, "the click opens the list");
            waitForRendering(sector.menu);
            const row = showing(sector.menu, sectorLabel);
            verify(row, "the list's row " + sectorLabel);
            // Clicked where it is drawn: the dialog, were it over the list,
            // would take the click.
            const centre = row.mapToItem(scene, row.width / 2, row.height / 2);
            mouseClick(scene, centre.x, centre.y);
            tryVerify(() => !sector.menu.opened, 5000, "the row takes the click and closes the list");
            mouseClick(showing(findChild(dialog, "profileOption"), optionLabel));
            mouseClick(showing(dialog, "Enregistrer"));
            tryVerify(() => ended, 30000, "the flow ends once the core has stored the profile");
        }

        function test_sector_and_option_picked_by_mouse_are_stored() {
            const store = EditorFixture.profileStore;
            tryVerify(() => store.hasProfile, 30000, "the fixture's profile");
            // The fixture starts in sector 2 with OPTAM: away from it, then back.
            pickByMouse(store, "Secteur 1", "Aucune");
            compare(store.profileSummary, "Chirurgie ou gynécologie-obstétrique · Secteur 1");
            pickByMouse(store, "Secteur 2", "OPTAM");
            compare(store.profileSummary, "Chirurgie ou gynécologie-obstétrique · Secteur 2 · OPTAM");
        }
    }
}
