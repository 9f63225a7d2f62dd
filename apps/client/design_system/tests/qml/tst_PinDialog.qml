import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 800
    height: 700

    property var outcome: "pending"
    property var failure: null
    property var submitted: []
    property var answer: null

    readonly property var labels: ({
        title: "Confirmer avec le code PIN",
        body: "Saisissez votre code PIN pour continuer.",
        cancel: "Annuler",
        pinLabel: "Code PIN à 6 chiffres",
        deleteLabel: "Effacer le dernier chiffre"
    })

    DisplayZoom {
        anchors.fill: parent
        AppButton { id: before; label: "Avant"; action: function () {} }
    }

    TestCase {
        name: "PinDialog"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.outcome = "pending";
            top.failure = null;
            top.submitted = [];
            before.forceActiveFocus();
        }

        function openDialog(labels, submit) {
            AppDialogs.showPinDialog(labels, 6, submit ? { submit: submit } : undefined)
                .then(pin => top.outcome = pin, error => top.failure = error);
            let dialog = null;
            tryVerify(() => {
                dialog = findDialog();
                return dialog !== null;
            });
            const entry = findChild(dialog, "pinEntry");
            tryVerify(() => entry.activeFocus, 1000, "the PIN entry takes the focus");
            return dialog;
        }
        function findDialog() {
            const host = Overlays.host;
            for (let i = 0; i < host.children.length; ++i)
                if (host.children[i].labels !== undefined && host.children[i].opened) return host.children[i];
            return null;
        }
        function typeDigits(text) {
            for (const c of text) keyClick(c);
        }

        function test_withoutCheckTheSixthDigitCloses() {
            const dialog = openDialog(top.labels);
            typeDigits("12345");
            compare(top.outcome, "pending");
            typeDigits("6");
            tryCompare(top, "outcome", "123456");
            verify(findDialog() === null);
        }

        function test_cancelAndEscapeGiveNothing() {
            openDialog(top.labels);
            typeDigits("12");
            keyClick(Qt.Key_Escape);
            tryCompare(top, "outcome", null);
            tryVerify(() => before.activeFocus, 1000, "focus goes back");
        }

        function test_refusalClearsTheDigitsAndTheNextDigitHidesTheNotice() {
            const dialog = openDialog(top.labels, pin => {
                top.submitted.push(pin);
                return Promise.resolve(top.submitted.length === 1 ? "Code PIN incorrect. Il reste 4 essais." : null);
            });
            typeDigits("111111");
            const notice = findChild(dialog, "pinError");
            tryVerify(() => notice.visible);
            compare(notice.text, "Code PIN incorrect. Il reste 4 essais.");
            compare(dialog.pin, "");
            verify(!dialog.busy);
            keyClick(Qt.Key_Escape);
            compare(top.outcome, "pending", "Escape does not close a dialog that checks");
            typeDigits("2");
            verify(!notice.visible);
            typeDigits("22222");
            tryCompare(top, "outcome", "222222");
            compare(top.submitted, ["111111", "222222"]);
        }

        function test_busyDisablesInput() {
            let release = null;
            const dialog = openDialog(top.labels, pin => new Promise(resolve => release = resolve));
            typeDigits("123456");
            tryVerify(() => dialog.busy);
            const entry = findChild(dialog, "pinEntry");
            verify(!entry.inputEnabled);
            keyClick(Qt.Key_Backspace);
            compare(dialog.pin, "123456");
            release(null);
            tryCompare(top, "outcome", "123456");
        }

        function test_aThrownErrorReachesTheCaller() {
            openDialog(top.labels, pin => Promise.reject(new Error("coffre indisponible")));
            typeDigits("654321");
            tryVerify(() => top.failure !== null);
            compare(top.failure.message, "coffre indisponible");
            compare(top.outcome, "pending");
            verify(findDialog() === null);
        }

        function test_withoutBodyTheEntryComesFirst() {
            const labels = Object.assign({}, top.labels, { body: "" });
            const dialog = openDialog(labels);
            const entry = findChild(dialog, "pinEntry");
            const column = entry.parent;
            let firstShown = null;
            for (let i = 0; i < column.children.length && !firstShown; ++i)
                if (column.children[i].visible) firstShown = column.children[i];
            compare(firstShown, entry);
            keyClick(Qt.Key_Escape);
            tryCompare(top, "outcome", null);
        }
    }
}
