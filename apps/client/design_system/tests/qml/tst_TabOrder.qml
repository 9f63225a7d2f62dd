import QtQuick
import QtTest
import DesignSystem
import DesignSystemTesting

// Every gallery page: Tab walks its controls in the expected order and
// comes back to the first, Shift+Tab walks the same way back, and every
// focusable or pressable item is announced with a role and a name while
// its inner texts are not announced beside it.
Item {
    id: top
    width: 960
    height: 720

    DisplayZoom {
        id: zoom
        anchors.fill: parent

        // Where the walk starts when the page gives the focus to nothing:
        // the first Tab from here enters the page.
        Item {
            id: start
            width: 1
            height: 1
            activeFocusOnTab: true
        }

        Loader {
            id: loader
            anchors.fill: parent
            anchors.margins: 16
            focus: true
        }
    }

    TestCase {
        name: "TabOrder"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
        }
        function cleanup() {
            // Popups a page opened outlive it in the overlay host.
            const popups = Overlays.host.children;
            for (let i = 0; i < popups.length; ++i) if (popups[i].opened) popups[i].close();
            loader.source = "";
            wait(0);
        }

        function load(page) {
            loader.source = Qt.resolvedUrl("../../gallery/pages/" + page + "Page.qml");
            tryCompare(loader, "status", Loader.Ready);
            // The pages open their overlays from a timer.
            wait(50);
            waitForRendering(top);
        }
        function focused() {
            return top.Window.activeFocusItem;
        }
        // The items Tab (or Shift+Tab) visits from the focused one until it
        // comes back to one already visited: the names of the cycle, the
        // starting item left out.
        function walk(modifiers) {
            const seen = [focused()];
            for (let i = 0; i < 80; ++i) {
                keyClick(Qt.Key_Tab, modifiers);
                const at = seen.indexOf(focused());
                if (at >= 0) return seen.slice(at).filter(item => item !== start).map(item => AccessProbe.name(item));
                seen.push(focused());
            }
            return ["(no cycle)"];
        }

        function test_page_data() {
            const sheet = ["Journal", "À facturer (7)", "Paiements en attente (150)", "Réglages"];
            return [
                { tag: "buttons", order: ["Enregistrer", "Secondaire", "Discret", "Supprimer", "Ajouter", "Compact",
                                          "Compact discret", "Un libellé bien trop long pour sa place", "Réglages",
                                          "Fermer", "Plus", "Chercher", "Lien d’action", "Petit lien"] },
                { tag: "cards", order: ["Exporter", "Nouvelle intervention", "Rechercher", "Fermer",
                                        "Circonstances du dépassement", "Détails du calcul"] },
                // The clear buttons of the selected values stay out of Tab; the
                // disabled tile is skipped; each group is one stop.
                { tag: "choices", order: ["Modificateurs", "Sans sélection", "Couleur", "Intervention de nuit",
                                          "Urgence", "Côté", "Côté (étroit)"] },
                { tag: "datepicker", order: ["mars 2024", "Annuler", "Mois précédent", "Mois suivant"] },
                // An open modal dialog, menu or sheet keeps Tab among its own items.
                { tag: "dialog", order: ["Nom du modèle", "Annuler", "Enregistrer"] },
                { tag: "display", order: ["Copier"] },
                // The calendar buttons stay out of Tab.
                { tag: "forms", order: ["Nom", "Référence", "Montant", "Taux", "Durée", "Date", "Date vide",
                                        "Montant en erreur", "Durée en erreur"] },
                { tag: "menu", order: ["Prothèse de genou", "Arthroscopie", "Supprimer le modèle"] },
                { tag: "navigation", order: ["Journal", "À facturer (7)", "Paiements en attente (150)", "Actes CCAM",
                                             "Réglages", "Verrouiller", "Mois", "Année", "Tout", "Sauvegarde",
                                             "Exportation", "Importation", "Journal", "À facturer (7)",
                                             "Paiements (4500)", "Plus", "Journal", "Réglages de l’appareil",
                                             "Verrouiller"] },
                { tag: "navsheet", order: sheet },
                // The keypads stay out of Tab: one stop per entry.
                { tag: "pin", order: ["Code PIN à 6 chiffres", "Code PIN à 6 chiffres", "Code PIN à 6 chiffres",
                                      "Code PIN à 6 chiffres"] },
                { tag: "rows", order: ["NEKA020 Remplacement de l’articulation du genou par prothèse totale Anesthésie générale",
                                       "12/03/2024 Arthroscopie du genou"] },
                // Each segmented choice is one stop.
                { tag: "selection", order: ["Toutes (3)", "Suivi manquant (2)", "Genou", "Ce mois-ci",
                                            "Sélection avec point", "Accord du patient", "Non coché",
                                            "Marquer comme payé", "Activé", "Côté", "Type de règlement", "Étroit"] },
                { tag: "selects", order: ["Motif du dépassement", "Motif vide", "Étiquettes", "Actes"] },
                // The disabled eye button of the first password field is skipped.
                { tag: "textfields", order: ["Nom", "Prénom", "Nom (étroit)", "Prénom (étroit)", "Notes",
                                             "Référence du paiement", "Délai", "Rechercher un acte", "Rechercher (rempli)",
                                             "Effacer la recherche", "Ajouter une pathologie", "Phrase secrète",
                                             "Mot de passe", "Afficher le mot de passe", "Nouveau mot de passe",
                                             "Masquer le mot de passe", "Confirmation", "Afficher le mot de passe"] }
            ];
        }
        function test_page(data) {
            const pages = { buttons: "Buttons", cards: "Cards", choices: "Choices", datepicker: "DatePicker", dialog: "Dialog",
                            display: "Display", forms: "Forms", menu: "Menu", navigation: "Navigation",
                            navsheet: "NavSheet", pin: "Pin", rows: "Rows", selection: "Selection",
                            selects: "Selects", textfields: "TextFields" };
            load(pages[data.tag]);
            verify(AccessProbe.interactiveCount(loader) + AccessProbe.interactiveCount(Overlays.host) > 0);
            compare(AccessProbe.audit(loader).concat(AccessProbe.audit(Overlays.host)), [],
                    "every control has a role and a name, and no inner text beside it");

            // A page that opened a popup has put the focus in it.
            if (!Overlays.contains(Overlays.host, focused())) start.forceActiveFocus(Qt.TabFocusReason);
            const forward = walk(Qt.NoModifier);
            console.log(data.tag + ": " + JSON.stringify(forward));
            compare(forward, data.order, "Tab order");
            const from = focused();
            const backward = walk(Qt.ShiftModifier);
            const expected = forward.slice().reverse();
            // The backward walk starts where the forward one ended.
            if (from !== start) expected.unshift(expected.pop());
            compare(backward, expected, "Shift+Tab reverses");
        }
    }
}
