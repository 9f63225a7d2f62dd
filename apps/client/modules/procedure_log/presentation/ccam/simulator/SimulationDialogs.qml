pragma Singleton
import QtQuick

// Opens the surgery-type name dialog: `showSurgeryTypeNameDialog(codes)`
// gives a promise of the trimmed name, or null when cancelled.
QtObject {
    property Component dialog: null

    function showSurgeryTypeNameDialog(codes) {
        if (!dialog) dialog = Qt.createComponent(Qt.resolvedUrl("SurgeryTypeNameDialog.qml"));
        return new Promise((resolve, reject) => {
            const shown = dialog.createObject(null, { codes: codes });
            if (!shown || !shown.parent) {
                if (shown) shown.destroy();
                reject(new Error("no overlay host"));
                return;
            }
            shown.finished.connect(name => {
                resolve(name);
                shown.destroy();
            });
            shown.open();
        });
    }
}
