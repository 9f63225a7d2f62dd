pragma Singleton
import QtQuick

// Dialogs opened by a call rather than declared on a page. This singleton
// does not import its own module (two singletons that import the module
// holding both depend on each other): the dialog places itself in the
// overlay host, and the singleton holds it until it finishes.
QtObject {
    property Component pinDialog: null
    property Component navSheet: null
    property var showing: []

    // Asks for the PIN of `length` digits. `labels` is { title, body,
    // cancel, pinLabel, deleteLabel }; `options.submit`, when given, checks
    // the PIN inside the dialog (see PinDialog). The promise gives the PIN,
    // or null when the dialog was cancelled or dismissed; it is rejected
    // with what the check threw.
    function showPinDialog(labels, length, options) {
        if (!pinDialog) pinDialog = Qt.createComponent(Qt.resolvedUrl("PinDialog.qml"));
        const submit = options && options.submit ? options.submit : null;
        return new Promise((resolve, reject) => {
            const dialog = pinDialog.createObject(null, { labels: labels, length: length, submit: submit });
            if (!dialog || !dialog.parent) {
                if (dialog) dialog.destroy();
                reject(new Error("no overlay host"));
                return;
            }
            showing.push(dialog);
            dialog.finished.connect((result, failure) => {
                showing = showing.filter(d => d !== dialog);
                if (failure !== undefined) reject(failure); else resolve(result);
                dialog.destroy();
            });
            dialog.open();
        });
    }

    // Opens the navigation sheet over the page with `entries` ({ value,
    // icon, selectedIcon, label, selected, count, tone }). The promise gives
    // the chosen entry's value, or null when the sheet was dismissed.
    function showNavSheet(entries) {
        if (!navSheet) navSheet = Qt.createComponent(Qt.resolvedUrl("../navigation/NavSheet.qml"));
        return new Promise((resolve, reject) => {
            const sheet = navSheet.createObject(null, { entries: entries });
            if (!sheet || !sheet.parent) {
                if (sheet) sheet.destroy();
                reject(new Error("no overlay host"));
                return;
            }
            showing.push(sheet);
            sheet.finished.connect(result => {
                showing = showing.filter(d => d !== sheet);
                resolve(result);
                sheet.destroy();
            });
            sheet.open();
        });
    }
}
