pragma Singleton
import QtQuick
import DesignSystem

// The one way a screen shows a transient message: on the snack-bar host of
// the current screen, for 5 seconds, replacing the message showing now. An
// action shows only when `actionLabel` is given.
QtObject {
    function show(message, actionLabel, onAction) {
        showOn(Overlays.snackBarHost, message, actionLabel, onAction);
    }
    function showOn(host, message, actionLabel, onAction) {
        if (!host) return;
        host.present(message, actionLabel ? actionLabel : "", actionLabel ? onAction : null);
    }
}
