import QtQuick
import DesignSystem

// The button row of a dialog: cancel (ghost) and confirm (primary, or
// danger when `destructive`) at the end, 8 apart; stacked, confirm on top,
// when they do not fit. `busy` disables cancel and shows confirm busy.
Item {
    id: root

    property string cancelLabel
    property var cancelAction: null
    property string confirmLabel
    property var confirmAction: null
    property bool destructive: false
    property bool busy: false
    // The dialog that cancel closes when there is no cancel action.
    property Item dialog: null

    readonly property bool stacked: cancel.implicitWidth + confirm.implicitWidth + 8 > root.width - 32

    function closeDialog() {
        let item = root.dialog ? root.dialog : root.parent;
        while (item && typeof item.dismiss !== "function") item = item.parent;
        if (item) item.dismiss();
    }

    width: parent ? parent.width : 0
    implicitHeight: (root.stacked && cancel.visible && confirm.visible
                     ? cancel.implicitHeight + confirm.implicitHeight + 8
                     : Math.max(cancel.visible ? cancel.implicitHeight : 0, confirm.visible ? confirm.implicitHeight : 0)) + 24
    height: implicitHeight

    // The rule runs between the dialog's side borders, not over them.
    Rectangle {
        objectName: "actionsRule"
        x: 1
        width: parent.width - 2
        height: ZoomScale.hairline
        color: AppPalette.border
    }

    AppButton {
        id: cancel
        visible: root.cancelLabel !== ""
        label: root.cancelLabel
        variant: "ghost"
        action: root.busy ? null : (root.cancelAction ? root.cancelAction : function () { root.closeDialog(); })
        width: Math.min(implicitWidth, root.width - 32)
        x: root.stacked || !confirm.visible ? root.width - 16 - width : confirm.x - 8 - width
        y: root.stacked && confirm.visible ? confirm.y + confirm.height + 8 : 12
    }

    AppButton {
        id: confirm
        visible: root.confirmLabel !== ""
        label: root.confirmLabel
        variant: root.destructive ? "danger" : "primary"
        busy: root.busy
        action: root.confirmAction
        width: Math.min(implicitWidth, root.width - 32)
        x: root.width - 16 - width
        y: 12
    }
}
