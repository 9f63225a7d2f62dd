import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A procedure in the compact journal: date with the adverse-event and
// follow-up badges, the patient, pathologies and surgeries, then the
// compliance marker, the over-fee and the payment status. The bar on the
// left marks an overdue follow-up.
Rectangle {
    id: root

    required property string procedureId
    required property journalCardView card
    required property bool overdue
    signal open(string id)

    height: content.implicitHeight + 24
    radius: 2
    color: press.pressed ? AppPalette.hover : AppPalette.surface
    border.width: 1
    border.color: press.hovered ? AppPalette.borderStrong : AppPalette.border

    PressableArea {
        id: press
        anchors.fill: parent
        accessibleName: root.card.name
        onActivated: root.open(root.procedureId)
    }
    Rectangle {
        width: 3
        height: parent.height
        color: root.overdue ? AppPalette.warning : "transparent"
    }

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        Item {
            width: parent.width
            height: Math.max(dateText.height, badges.height)
            StyledText {
                id: dateText
                textStyle: AppTypography.caption
                text: root.card.date
                anchors.verticalCenter: parent.verticalCenter
            }
            Row {
                id: badges
                anchors.right: parent.right
                spacing: 4
                AppBadge {
                    visible: root.card.adverse.shown
                    label: root.card.adverse.text
                    tone: root.card.adverse.shown ? root.card.adverse.tone : "neutral"
                    icon: root.card.adverse.icon ? AppIcons.warning : ""
                }
                AppBadge {
                    label: root.card.followUp.text
                    tone: root.card.followUp.tone
                }
            }
        }
        Item { width: 1; height: 6 }
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            text: root.card.name
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: root.card.summary !== "" ? 2 : 0 }
        StyledText {
            visible: root.card.summary !== ""
            width: parent.width
            textStyle: AppTypography.dense
            color: AppPalette.textSecondary
            text: root.card.summary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        Item {
            width: parent.width
            height: Math.max(money.height, status.height)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                ComplianceFlag {
                    objectName: "cardComplianceFlag"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 15
                    flag: root.card.complianceFlag
                }
                StyledText {
                    id: money
                    visible: root.card.overFee !== ""
                    textStyle: AppTypography.numeric
                    pixelSize: 13
                    text: root.card.overFee
                }
            }
            AppBadge {
                id: status
                anchors.right: parent.right
                label: root.card.paymentText
                tone: JournalTexts.paymentTones[root.card.paymentStatus]
            }
        }
    }
}
