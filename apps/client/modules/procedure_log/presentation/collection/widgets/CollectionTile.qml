import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One procedure awaiting payment: the patient, the date and what was done,
// what it matches of the searched amount, what is left to collect.
Column {
    id: root

    // {text, subtitle, badge, badgeTone, amount, amountKnown, status}
    property var row: ({})
    readonly property var shown: root.row ? root.row : ({})
    property bool selected: false

    signal tapped

    ListRow {
        width: root.width
        title: (root.shown.text || "")
        subtitle: (root.shown.subtitle || "")
        selected: root.selected
        tapAction: function () { root.tapped(); }
        detail: [
            AppBadge {
                visible: (root.shown.badge || "") !== ""
                tone: root.shown.badgeTone || "neutral"
                label: (root.shown.badge || "")
            }
        ]
        trailing: [
            Column {
                spacing: 4
                StyledText {
                    anchors.right: parent.right
                    textStyle: root.shown.amountKnown ? AppTypography.bodyStrong : AppTypography.caption
                    text: (root.shown.amount || "")
                }
                PaymentStatusBadge {
                    anchors.right: parent.right
                    status: (root.shown.status || 0)
                }
            }
        ]
    }
    AppDivider { width: root.width }
}
