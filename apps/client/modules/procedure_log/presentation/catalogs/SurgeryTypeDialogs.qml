pragma Singleton
import QtQuick

// Opens the surgery-type dialog: `showSurgeryTypeDialog` gives a promise
// of { label, actIds } or null when cancelled. With `itemId` the dialog
// starts from that type's label and acts; without, from `label` and none.
QtObject {
    property Component dialog: null

    function showSurgeryTypeDialog(store, title, itemId, label) {
        if (!dialog) dialog = Qt.createComponent(Qt.resolvedUrl("SurgeryTypeDialog.qml"));
        return new Promise((resolve, reject) => {
            const item = itemId ? store.labelOf(itemId) : null;
            const shown = dialog.createObject(null, {
                title: title, store: store, itemId: itemId || "",
                label: itemId ? (item || "") : (label || "")
            });
            if (!shown || !shown.parent) {
                if (shown) shown.destroy();
                reject(new Error("no overlay host"));
                return;
            }
            shown.finished.connect(result => {
                resolve(result);
                shown.destroy();
            });
            shown.open();
        });
    }
}
