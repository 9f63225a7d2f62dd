import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One recorded payment: date, reference (or its kind, or "—"), amount and
// the edit and delete buttons; one line from 380 pixels, the reference on
// a second line below. The whole row is one accessible element and edits
// the payment when pressed.
Item {
    id: root

    property paymentRowView payment
    property var onEdit: null
    property var onRemove: null
    readonly property bool wide: root.width >= 380
    readonly property string kindText: PaymentTexts.kindName(root.payment.kind)
    readonly property string mainText: root.payment.reference !== "" ? root.payment.reference
                                       : root.kindText !== "" ? root.kindText : PaymentTexts.none
    readonly property bool mainMuted: root.payment.reference === "" && root.kindText === ""
    readonly property bool secondLine: root.payment.reference !== "" && root.kindText !== ""

    implicitHeight: 16 + (root.wide ? Math.max(reference.height, buttons.height)
                                    : Math.max(dateText.height, buttons.height) + reference.height)

    Accessible.role: Accessible.Button
    Accessible.name: PaymentTexts.rowLabel(root.payment.date, root.payment.amount)
    Accessible.onPressAction: if (root.onEdit) root.onEdit()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.onEdit) root.onEdit()
    }

    StyledText {
        id: dateText
        y: 8
        width: root.wide ? 88 : root.width - amount.width - 4 - buttons.width
        textStyle: AppTypography.numeric
        font.pixelSize: 13
        text: PaymentTexts.date(root.payment.date)
    }
    Column {
        id: reference
        x: root.wide ? 88 : 0
        y: root.wide ? 8 : 8 + Math.max(dateText.height, buttons.height)
        width: root.wide ? root.width - 88 - 8 - 96 - 4 - buttons.width : root.width
        StyledText {
            width: parent.width
            textStyle: AppTypography.dense
            color: root.mainMuted ? AppPalette.textMuted : AppPalette.text
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.mainText
        }
        StyledText {
            visible: root.secondLine
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            text: root.kindText
        }
    }
    AmountText {
        id: amount
        x: root.width - buttons.width - 4 - width
        y: 8
        width: 96
        strong: true
        dense: true
        text: PaymentTexts.money(root.payment.amount)
    }
    Row {
        id: buttons
        x: root.width - width
        y: 8 - (28 - dateText.height) / 2
        AppIconButton {
            objectName: "editPayment"
            size: 28
            icon: AppIcons.edit
            label: PaymentTexts.editPayment
            action: root.onEdit
        }
        AppIconButton {
            objectName: "deletePayment"
            size: 28
            icon: AppIcons.remove
            label: PaymentTexts.deletePayment
            action: root.onRemove
        }
    }
}
