import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog
import ProcedureEditorTesting

// The editor panel's amounts and payments on the real core: a malformed
// over-fee is refused in its field and never saved; one the core refuses
// fails the save with the core's message and the next valid amount saves;
// a new payment starts from what is left to pay, the focus in its amount;
// a deleted payment comes back by the snack bar's "Annuler"; "35" typed key
// by key stays whole in every amount and in the duration.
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
    SnackBarHost {
        id: snacks
        anchors.fill: parent
    }

    TestCase {
        name: "EditorPanelInput"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            snacks.hide();
        }

        function make(controller) {
            const panel = createTemporaryObject(panelComponent, scene,
                                                { controller: controller, actions: [] });
            verify(panel);
            waitForRendering(panel);
            return panel;
        }
        function named(panel, name) {
            const found = findChild(panel, name);
            verify(found, name);
            return found;
        }
        function labelled(item, label) {
            if (item.label === label && item.visible) return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = labelled(item.children[i], label);
                if (found) return found;
            }
            return null;
        }

        function test_over_fee_amounts() {
            const controller = EditorFixture.openNew();
            const panel = make(controller);
            const indicator = named(panel, "saveIndicator");
            const overFee = named(panel, "overFee");
            overFee.input.forceActiveFocus();

            overFee.type("1.2.3");
            compare(overFee.errorText, "Montant non valide.");
            EditorFixture.advance(1000);
            wait(50);
            compare(controller.saveState, SaveState.idle);
            compare(controller.isPersisted, false);
            compare(indicator.text, "Enregistrement automatique");

            // The field takes 1 000 001 €; the core refuses it.
            overFee.type("1000001");
            compare(overFee.errorText, "");
            compare(controller.values[ProcedureField.overFee], 100000100);
            EditorFixture.advance(500);
            tryCompare(indicator, "text", "Échec de l’enregistrement", 30000);
            verify(controller.saveErrorText !== "");
            compare(indicator.tip, controller.saveErrorText);

            overFee.type("150");
            EditorFixture.advance(500);
            tryCompare(indicator, "text", "Enregistré", 30000);
            compare(controller.values[ProcedureField.overFee], 15000);
            compare(controller.isPersisted, true);
            controller.dispose();
        }

        // The first showing item named `name` under `item`.
        function showing(item, name) {
            if (item.objectName === name && item.visible) return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = showing(item.children[i], name);
                if (found) return found;
            }
            return null;
        }
        // "35" as two key events into the field, after selecting its text;
        // its text then, and whether it kept the focus.
        function typeThirtyFive(field) {
            field.input.forceActiveFocus();
            tryVerify(() => field.input.activeFocus, 5000, "the field takes the focus");
            keyClick(Qt.Key_A, Qt.ControlModifier);
            keyClick(Qt.Key_3);
            keyClick(Qt.Key_5);
            return { text: field.input.text, focused: field.input.activeFocus };
        }

        function test_numbers_typed_key_by_key() {
            const controller = EditorFixture.openFixture(2);
            const card = controller.paymentsCard;
            const panel = make(controller);

            let typed = typeThirtyFive(named(panel, "overFee"));
            compare(typed.text, "35", "Dépassement d’honoraires");
            verify(typed.focused, "the over-fee keeps the focus");
            compare(controller.values[ProcedureField.overFee], 3500);

            typed = typeThirtyFive(named(panel, "duration"));
            compare(typed.text, "35", "Durée");
            verify(typed.focused, "the duration keeps the focus");
            compare(controller.values[ProcedureField.duration], 35);

            // A new payment's amount.
            named(panel, "addPayment").action();
            tryVerify(() => card.composing && showing(panel, "paymentAmount") !== null, 5000);
            typed = typeThirtyFive(showing(panel, "paymentAmount"));
            compare(typed.text, "35", "Montant reçu (nouveau paiement)");
            verify(typed.focused, "the new payment's amount keeps the focus");
            compare(card.draftCents, 3500);
            card.cancel();

            // A recorded payment's amount, in the form that replaces its row.
            tryCompare(card, "composing", false);
            card.edit(card.payments[0].id);
            tryVerify(() => card.draftId !== "" && showing(panel, "paymentAmount") !== null, 5000);
            typed = typeThirtyFive(showing(panel, "paymentAmount"));
            compare(typed.text, "35", "Montant reçu (paiement enregistré)");
            verify(typed.focused, "the recorded payment's amount keeps the focus");
            compare(card.draftCents, 3500);

            EditorFixture.advance(500);
            tryCompare(named(panel, "saveIndicator"), "text", "Enregistré", 30000);
            controller.dispose();
        }

        function test_a_new_payment_starts_from_the_balance() {
            // The fixture without its acts: 150 € of over-fee is all that is due.
            const controller = EditorFixture.openFixture(0);
            for (let i = 0; i < 20; ++i) controller.removeActAt(0);
            const card = controller.paymentsCard;
            tryVerify(() => card.hasSummary && card.summary.balance.startsWith("150"), 30000,
                      "150 € left to pay");
            const panel = make(controller);
            named(panel, "addPayment").action();
            compare(card.composing, true);
            compare(card.draftCents, 15000);
            const amount = named(panel, "paymentAmount");
            tryVerify(() => amount.input.activeFocus, 5000, "the amount takes the focus");
            compare(amount.input.text, "150");
            controller.dispose();
        }

        function test_a_deleted_payment_comes_back_by_annuler() {
            const controller = EditorFixture.openFixture(2);
            const card = controller.paymentsCard;
            const panel = make(controller);
            compare(card.payments.length, 2);
            const kept = card.payments.map(p => p.id);

            named(panel, "deletePayment").action();
            compare(card.payments.length, 1);
            compare(snacks.showing, true);
            compare(snacks.message, "Paiement supprimé");
            // Still offered near the end of its five seconds.
            wait(4500);
            compare(snacks.showing, true);
            const undo = labelled(snacks, "Annuler");
            verify(undo, "the snack bar's Annuler");
            mouseClick(undo);
            compare(card.payments.length, 2);
            compare(card.payments.map(p => p.id).sort(), kept.sort());
            compare(snacks.showing, false);
            controller.dispose();
        }
    }
}
