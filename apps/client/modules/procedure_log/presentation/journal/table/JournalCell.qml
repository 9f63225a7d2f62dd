import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One cell of a journal row, laid out from the value the rows model made
// for it: a one-line text with an ellipsis (muted "—" for no value), or
// the tags, a badge, or the over-fee with its markers. Its tooltip shows
// on hover only.
Item {
    id: root

    required property journalCellView cell
    readonly property int kind: root.cell.kind

    clip: true

    StyledText {
        id: label
        visible: root.kind === JournalCellKind.Text || root.kind === JournalCellKind.OverFee
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: root.cell.alignEnd ? undefined : parent.left
        anchors.right: root.cell.alignEnd ? parent.right : undefined
        width: Math.min(implicitWidth, root.width - markers.width)
        textStyle: root.cell.strong ? JournalTableStyle.strong
                 : root.cell.numeric ? (root.cell.muted ? JournalTableStyle.numericMuted
                                                        : JournalTableStyle.numeric)
                 : root.cell.muted ? JournalTableStyle.muted : JournalTableStyle.text
        text: root.cell.text
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: !label.visible
        Accessible.role: Accessible.Cell
        Accessible.name: label.text
    }

    Row {
        id: markers
        visible: root.kind === JournalCellKind.OverFee
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: label.left
        anchors.rightMargin: visible && width > 0 ? 6 : 0
        Icon {
            visible: root.kind === JournalCellKind.OverFee && root.cell.billingIncomplete
            size: 15
            color: AppPalette.warning
            text: JournalIcons.warning
        }
        ComplianceFlag {
            objectName: "journalComplianceFlag"
            size: 15
            flag: root.kind === JournalCellKind.OverFee ? root.cell.complianceFlag : ComplianceFlags.none
        }
    }

    Loader {
        active: root.kind === JournalCellKind.Tags
        anchors.verticalCenter: parent.verticalCenter
        width: root.width
        sourceComponent: JournalTagChips { tags: root.cell.tags }
    }

    Loader {
        active: root.kind === JournalCellKind.FollowUp || root.kind === JournalCellKind.Adverse
                || root.kind === JournalCellKind.Payment
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: AppBadge {
            label: root.cell.text
            tone: root.kind === JournalCellKind.Payment ? JournalTexts.paymentTones[root.cell.status]
                                                        : root.cell.tone
            icon: root.cell.icon ? AppIcons.warning : ""
        }
    }

    HoverHandler { id: hover }

    Loader {
        id: tip
        active: hover.hovered && tooltipText !== ""
        readonly property string tooltipText: root.kind === JournalCellKind.OverFee
            ? (root.cell.billingIncomplete ? root.cell.billingIncompleteTooltip : "")
            : root.cell.tooltip
        sourceComponent: AppToolTip {
            target: root
            text: tip.tooltipText
            hovered: true
        }
    }
}
