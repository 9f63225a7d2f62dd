import QtQuick
import DesignSystem

// The dialog that asks for the PIN (opened by `AppDialogs.showPinDialog`):
// the explanation, the PIN entry, then a spinner while a submitted PIN is
// checked or the refusal's notice. Entering the last digit submits it;
// without a check the dialog closes with the PIN at once. With a check,
// neither Escape nor a click outside closes it (only cancel does).
//
// `finished` is emitted once: with the PIN, with null when cancelled or
// dismissed, or with `failure` set to what the check threw.
AppDialog {
    id: root

    // { title, body, cancel, pinLabel, deleteLabel }
    property var labels: ({})
    property int length: 6
    // A function of the PIN giving (a promise of) nothing when accepted or
    // the text to show when refused; null for none.
    property var submit: null
    property string pin
    property bool busy: false
    property string error
    property bool done: false

    signal finished(var result, var failure)

    function finish(result, failure) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(result, failure);
    }
    function entered(pin) {
        if (!root.submit) {
            root.finish(pin, undefined);
            return;
        }
        root.busy = true;
        root.error = "";
        let outcome;
        try {
            outcome = Promise.resolve(root.submit(pin));
        } catch (e) {
            root.finish(null, e);
            return;
        }
        outcome.then(refusal => {
            if (root.done) return;
            if (refusal === undefined || refusal === null) {
                root.finish(pin, undefined);
                return;
            }
            root.error = String(refusal);
            root.busy = false;
            root.pin = "";
        }, failure => {
            if (!root.done) root.finish(null, failure);
        });
    }

    title: root.labels.title || ""
    preferredWidth: 360
    scrollable: true
    dismissable: root.submit === null
    onDismissed: root.finish(null, undefined)

    Column {
        width: parent.width
        StyledText {
            visible: !!root.labels.body
            width: parent.width
            textStyle: AppTypography.body
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: root.labels.body || ""
        }
        Item { visible: !!root.labels.body; width: 1; height: 20 }
        PinEntry {
            id: entry
            objectName: "pinEntry"
            anchors.horizontalCenter: parent.horizontalCenter
            length: root.length
            value: root.pin
            semanticLabel: root.labels.pinLabel || ""
            deleteLabel: root.labels.deleteLabel || ""
            inputEnabled: !root.busy
            error: root.error !== ""
            onEdited: value => {
                root.pin = value;
                if (value !== "") root.error = "";
            }
            onCompleted: value => root.entered(value)
        }
        Item { visible: root.busy || root.error !== ""; width: 1; height: 16 }
        AppSpinner {
            visible: root.busy
            anchors.horizontalCenter: parent.horizontalCenter
            size: 20
            strokeWidth: 2
        }
        InlineNotice {
            objectName: "pinError"
            visible: !root.busy && root.error !== ""
            width: parent.width
            tone: "danger"
            emphasis: true
            live: true
            text: root.error
        }
    }

    actions: DialogActions {
        cancelLabel: root.labels.cancel || ""
        cancelAction: function () { root.finish(null, undefined); }
        busy: root.busy
    }

    onOpenedChanged: if (root.opened) entry.forceActiveFocus(Qt.PopupFocusReason)
}
