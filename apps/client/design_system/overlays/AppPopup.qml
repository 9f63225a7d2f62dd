import QtQuick
import DesignSystem

// The base of our popups (dialogs, menus, sheets, select panels): drawn in
// the overlay host, so it is zoomed with the page. A modal popup lays the
// scrim over the page, takes every click outside and keeps Tab inside; a
// non-modal one closes on a press outside it. Tab stays inside either
// while it is open. Escape closes it when
// `dismissable`. Opening it focuses its first item that runs nothing
// destructive. Focus goes back where it was when it closes.
FocusScope {
    id: root

    property bool opened: false
    property bool modal: false
    property bool dismissable: true
    property bool scrim: root.modal
    // The popup's own box (placed by the subtype); presses on it stay inside.
    property Item panel
    property Item restoreFocus: null
    // Found by the overlay registry, which hands Tab to the open popup.
    readonly property bool isAppPopup: true

    signal dismissed
    signal aboutToOpen

    parent: Overlays.host
    anchors.fill: parent
    z: 10
    visible: root.opened
    enabled: root.opened

    function open() {
        if (root.opened) return;
        // Over every popup already open, the dialog that holds it included.
        Overlays.bringToFront(root);
        root.aboutToOpen();
        root.restoreFocus = root.Window.activeFocusItem;
        root.opened = true;
        root.forceActiveFocus(Qt.PopupFocusReason);
        root.focusFirst();
    }
    function close() {
        if (!root.opened) return;
        root.opened = false;
        if (root.restoreFocus) root.restoreFocus.forceActiveFocus(Qt.PopupFocusReason);
        root.restoreFocus = null;
    }
    function dismiss() {
        if (!root.dismissable) return;
        root.close();
        root.dismissed();
    }
    // The first (or last) item of the popup that takes Tab.
    function edgeItem(forward) {
        let first = null, last = null;
        let item = root.nextItemInFocusChain(true);
        for (let i = 0; item && i < 500; ++i) {
            if (!Overlays.contains(root, item)) break;
            if (!first) first = item;
            else if (item === first) break;
            last = item;
            item = item.nextItemInFocusChain(true);
        }
        return forward ? first : last;
    }
    // Whether `item` runs a destructive action: it, or the entry it
    // belongs to, says so through `runsDestructive`.
    function destructiveAt(item) {
        for (let at = item; at && at !== root; at = at.parent)
            if (at.runsDestructive === true) return true;
        return false;
    }
    // The first item that takes Tab and runs nothing destructive, so that
    // Enter pressed at once is safe; none when each one is destructive
    // (the focus stays on the popup, and Tab or the arrows go on from it).
    function focusFirst() {
        let item = root.edgeItem(true);
        const first = item;
        for (let i = 0; item && i < 500 && root.destructiveAt(item); ++i) {
            item = item.nextItemInFocusChain(true);
            if (item === first || !Overlays.contains(root, item)) item = null;
        }
        if (item) item.forceActiveFocus(Qt.TabFocusReason);
    }
    function step(forward) {
        const current = root.Window.activeFocusItem;
        let next = current ? current.nextItemInFocusChain(forward) : null;
        if (!next || !Overlays.contains(root, next) || next === root) next = root.edgeItem(forward);
        if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape && root.dismissable) {
            event.accepted = true;
            root.dismiss();
        } else if (event.key === Qt.Key_Tab) {
            event.accepted = true;
            root.step(true);
        } else if (event.key === Qt.Key_Backtab) {
            event.accepted = true;
            root.step(false);
        }
    }

    // The page under the popup: blocked (and dimmed) while modal, a press
    // there closes a non-modal popup.
    Rectangle {
        anchors.fill: parent
        color: root.scrim ? AppPalette.scrim : "transparent"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: root.modal
            acceptedButtons: Qt.AllButtons
            onPressed: mouse => {
                mouse.accepted = true;
                if (!root.modal) root.dismiss();
                else if (root.dismissable) root.dismiss();
            }
            onWheel: wheel => wheel.accepted = true
        }
    }
}
