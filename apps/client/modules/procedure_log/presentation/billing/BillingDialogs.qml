pragma Singleton
import QtQuick
import DesignSystem

// The billing profile and redevance flows, opened by a call from any
// screen: each opens its dialog on the store's current value, saves what
// "Enregistrer" gives through the store, and shows the core's refusal in a
// snack bar while `context` (the calling item) still exists. The dialog,
// which holds the edited copy, lives until its save has answered. Each
// promise resolves when the flow ends; none rejects. This singleton does
// not import its own module: it loads the dialogs by their files.
QtObject {
    id: root

    property var running: []

    function release(dialog) {
        root.running = root.running.filter(d => d !== dialog);
        dialog.destroy();
    }

    function run(file, store, context, load) {
        return new Promise(resolve => {
            const component = Qt.createComponent(Qt.resolvedUrl(file));
            const dialog = component.createObject(null);
            if (!dialog || !dialog.parent) {
                if (dialog) dialog.destroy();
                resolve();
                return;
            }
            dialog.editor.store = store;
            if (!load(dialog.editor)) {
                dialog.destroy();
                resolve();
                return;
            }
            root.running = root.running.concat([dialog]);
            dialog.finished.connect(confirmed => {
                if (!confirmed || !context) {
                    root.release(dialog);
                    resolve();
                    return;
                }
                dialog.editor.saved.connect(() => {
                    root.release(dialog);
                    resolve();
                });
                dialog.editor.failed.connect(message => {
                    if (context) AppSnackBar.show(message);
                    root.release(dialog);
                    resolve();
                });
                dialog.editor.submit();
            });
            dialog.open();
        });
    }

    function editBillingProfile(store, context) {
        return root.run("BillingProfileDialog.qml", store, context, editor => {
            editor.load();
            return true;
        });
    }

    // Nothing opens while the store has no redevance yet.
    function editRedevance(store, context) {
        if (!store || !store.hasRedevance) return Promise.resolve();
        return root.run("RedevanceDialog.qml", store, context, editor => editor.load());
    }
}
