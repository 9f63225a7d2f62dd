import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One section of obligations: each row's title (with the date it applies
// from), then its text.
AppCard {
    id: root

    // Of obligationRow.
    property var rows: []

    Column {
        width: parent.width
        spacing: 12
        Repeater {
            model: root.rows
            delegate: Column {
                required property obligationRow modelData
                required property int index
                width: parent.width
                spacing: 4
                AppDivider { visible: index > 0; width: parent.width }
                Flow {
                    width: parent.width
                    spacing: 8
                    StyledText { textStyle: AppTypography.bodyStrong; text: modelData.title }
                    AppBadge { visible: modelData.badge !== ""; tone: "warning"; label: modelData.badge }
                }
                StyledText { width: parent.width; wrapMode: Text.Wrap; text: modelData.body }
            }
        }
    }
}
