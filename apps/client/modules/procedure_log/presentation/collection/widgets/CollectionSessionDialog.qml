import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Paiements saisis": the visit's payments, most recent first, each of
// which can be undone; it closes itself once the list is empty.
AppDialog {
    id: root

    property CollectionController controller
    readonly property var rows: root.controller ? root.controller.recordedRows : []

    title: CollectionTexts.sessionTitle
    preferredWidth: 440
    modal: true
    onRowsChanged: if (root.opened && root.rows.length === 0) Qt.callLater(() => root.close())

    Column {
        width: parent ? parent.width : 400
        spacing: 8
        Repeater {
            model: root.rows
            delegate: Item {
                required property recordedPaymentRow modelData
                width: parent.width
                height: Math.max(name.height, undo.height)
                StyledText {
                    id: name
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - trailing.width - 8
                    elide: Text.ElideRight
                    textStyle: AppTypography.bodyStrong
                    text: modelData.name
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    spacing: 12
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.numeric
                        text: modelData.amount
                    }
                    AppTextButton {
                        id: undo
                        label: CollectionTexts.cancelPayment
                        action: function () { root.controller.undoRecorded(modelData.index, Overlays.snackBarHost); }
                    }
                }
            }
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: CollectionTexts.sessionNote
        }
    }

    actions: DialogActions {
        dialog: root
        confirmLabel: CollectionTexts.close
        confirmAction: function () { root.close(); }
    }
}
