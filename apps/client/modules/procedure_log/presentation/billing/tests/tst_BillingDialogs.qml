import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog

// The profile and redevance dialogs and the payment form, driven by keys
// and clicks over their real state objects (no store: nothing is saved).
Item {
    id: top
    width: 800
    height: 900

    property var finished: null
    property int cancelled: 0
    property int submitted: 0
    property var cents: null

    DisplayZoom {
        anchors.fill: parent
        Column {
            width: 500
            AppButton { id: before; label: "Avant"; action: function () {} }
            PaymentComposer {
                id: composer
                width: 500
                visible: false
                date: new Date(2025, 5, 2)
                cents: top.cents
                onCentsEdited: value => top.cents = value
                onCancelled: top.cancelled += 1
                onSubmitted: top.submitted += 1
            }
        }
    }

    BillingProfileEditor { id: profile }
    RedevanceEditor { id: redevance }
    Component {
        id: profileDialog
        BillingProfileDialog { editor: profile }
    }
    Component {
        id: redevanceDialog
        RedevanceDialog { editor: redevance }
    }

    TestCase {
        name: "BillingDialogs"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.finished = null;
            top.cancelled = 0;
            top.submitted = 0;
            top.cents = null;
            before.forceActiveFocus();
        }

        function open(component) {
            const dialog = component.createObject(null);
            verify(dialog && dialog.parent, "the dialog finds the overlay host");
            dialog.finished.connect(confirmed => top.finished = confirmed);
            dialog.open();
            tryVerify(() => dialog.opened);
            return dialog;
        }

        // The visible item under `item` whose `label` (a segment, a button) or
        // `text` (a menu row's) is `text`.
        function showing(item, text) {
            if (item.visible && (item.label === text || item.text === text)) return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = showing(item.children[i], text);
                if (found) return found;
            }
            return null;
        }
        // The pixel of the window's frame at the centre of `item`.
        function pixelAt(frame, item) {
            const p = item.mapToItem(top, item.width / 2, item.height / 2);
            return frame.pixel(Math.round(p.x), Math.round(p.y));
        }

        function segmentLabels(choice) {
            return choice.options.map(o => o.label);
        }

        function test_profileOutsideTheConventionLeavesOnlyNone() {
            profile.load();
            const dialog = open(profileDialog);
            compare(profile.canSave, false, "no sector yet");
            compare(segmentLabels(findChild(dialog, "profileOption")), ["Aucune", "OPTAM", "OPTAM-ACO"]);
            profile.sector = 2;
            profile.setOption(1);
            compare(profile.option, 1);
            profile.sector = 3;
            compare(profile.option, 0, "OPTAM reset to none");
            compare(segmentLabels(findChild(dialog, "profileOption")), ["Aucune"]);
            compare(findChild(dialog, "profileHint").text, "Aucune option n\u2019est possible hors convention.");
            dialog.dismiss();
            tryCompare(top, "finished", false);
            dialog.destroy();
        }

        // The sector's list opens over the dialog, not under its scrim: its
        // highlighted first row is drawn in the frame, and a click on
        // "Secteur 2" then on "OPTAM" reaches the profile being edited.
        function test_profileSectorListShowsOverTheDialogAndTakesAClick() {
            profile.load();
            const dialog = open(profileDialog);
            const sector = findChild(dialog, "profileSector");
            waitForRendering(dialog);
            mouseClick(sector);
            tryVerify(() => sector.menu.opened, 5000, "the click opens the list");
            const first = showing(sector.menu, "Secteur 1");
            verify(first, "the list's first row");
            waitForRendering(sector.menu);
            const frame = grabImage(top);
            frame.save("billing-profile-sector-list.png");
            verify(Qt.colorEqual(pixelAt(frame, first), AppPalette.selection),
                   "the highlighted first row is drawn: " + pixelAt(frame, first));

            mouseClick(showing(sector.menu, "Secteur 2"));
            tryVerify(() => !sector.menu.opened);
            compare(profile.sector, 2);
            compare(profile.canSave, true);
            mouseClick(showing(findChild(dialog, "profileOption"), "OPTAM"));
            compare(profile.option, 1);
            mouseClick(showing(dialog, "Enregistrer"));
            tryCompare(top, "finished", true);
            dialog.destroy();
        }

        function test_redevanceBaseRateTypedAsPercent() {
            redevance.setBaseRate(500);
            const dialog = open(redevanceDialog);
            const base = findChild(dialog, "baseRate");
            base.input.forceActiveFocus();
            base.input.selectAll();
            base.type("12,5");
            compare(redevance.baseRate, 1250);
            compare(redevance.canSave, true);
            base.type("");
            verify(redevance.baseRate === undefined || redevance.baseRate === null);
            compare(redevance.canSave, false);
            compare(base.errorText, "", "an empty rate shows no error");
            base.type("12,5");
            compare(redevance.canSave, true);
            dialog.destroy();
        }

        function test_paymentFormSubmitsOnlyAPositiveAmountAndEscapeCloses() {
            composer.visible = true;
            const amount = findChild(composer, "paymentAmount");
            const submit = findChild(composer, "paymentSubmit");
            compare(submit.label, "Ajouter");
            verify(!submit.interactive, "no amount: disabled");
            amount.input.forceActiveFocus();
            amount.type("12,50");
            compare(top.cents, 1250);
            verify(submit.interactive);
            keyClick(Qt.Key_Return);
            compare(top.submitted, 1);
            amount.type("0");
            verify(!submit.interactive, "0 keeps it disabled");
            keyClick(Qt.Key_Escape);
            compare(top.cancelled, 1);
            composer.editing = true;
            compare(submit.label, "Enregistrer");
            composer.visible = false;
        }
    }
}
