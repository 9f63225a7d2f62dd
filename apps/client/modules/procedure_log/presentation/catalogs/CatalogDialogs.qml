pragma Singleton
import QtQuick

// The catalog dialogs opened by a call. The promise of
// `showCatalogItemDialog` gives { label, code, color } (code and color
// absent when not asked or empty) or null when the dialog was cancelled.
QtObject {
    property Component itemDialog: null
    property var showing: []

    // `code` is the initial code (the code field shows only when
    // `showCode`); `color` the initial tag colour (the colour picker shows
    // only when one is given).
    function showCatalogItemDialog(label, title, showCode, code, color) {
        if (!itemDialog) itemDialog = Qt.createComponent(Qt.resolvedUrl("CatalogItemDialog.qml"));
        return new Promise((resolve, reject) => {
            const dialog = itemDialog.createObject(null, {
                title: title, label: label || "", showCode: !!showCode, code: code || "",
                color: (color === undefined || color === null) ? -1 : color
            });
            if (!dialog || !dialog.parent) {
                if (dialog) dialog.destroy();
                reject(new Error("no overlay host"));
                return;
            }
            showing.push(dialog);
            dialog.finished.connect(result => {
                showing = showing.filter(d => d !== dialog);
                resolve(result);
                dialog.destroy();
            });
            dialog.open();
        });
    }
}
