import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One procedure awaiting payment: the patient, the date and what was done,
// what it matches of the searched amount, what is left to collect.
Column {
    id: root

    property collectionItem row
    property bool selected: false

    signal tapped

    ListRow {
        width: root.width
        title: (root.row.text || "")
        subtitle: (root.row.subtitle || "")
        selected: root.selected
        tapAction: function () { root.tapped(); }
        detail: [
            AppBadge {
                visible: (root.row.badge || "") !== ""
                tone: root.row.badgeTone || "neutral"
                label: (root.row.badge || "")
            }
        ]
        trailing: [
            Column {
                spacing: 4
                StyledText {
                    anchors.right: parent.right
                    textStyle: root.row.amountKnown ? AppTypography.bodyStrong : AppTypography.caption
                    text: (root.row.amount || "")
                }
                PaymentStatusBadge {
                    anchors.right: parent.right
                    status: (root.row.status || 0)
                }
            }
        ]
    }
    AppDivider { width: root.width }
}
