import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Actes CCAM": the priced acts of the opened procedure and its over-fees.
Column {
    id: root

    property CollectionController controller
    readonly property var acts: root.controller ? root.controller.actRows : []

    spacing: 8

    InlineNotice {
        visible: !!root.controller && root.controller.actsErrorText !== ""
        width: root.width
        tone: "warning"
        text: root.controller ? root.controller.actsErrorText : ""
    }
    CapsText {
        visible: root.acts.length > 0
        text: "Actes CCAM"
    }
    InsetPanel {
        visible: root.acts.length > 0
        width: root.width
        Repeater {
            model: root.acts
            delegate: ListRow {
                required property var modelData
                dense: true
                inset: true
                focusable: false
                code: modelData.code
                title: modelData.label
                detail: [
                    Row {
                        spacing: 4
                        AppBadge { visible: modelData.side !== ""; label: modelData.side }
                        Repeater {
                            model: modelData.modifiers
                            delegate: AppBadge {
                                required property var modelData
                                tone: "info"
                                label: modelData.code
                            }
                        }
                    }
                ]
                trailing: [
                    StyledText {
                        textStyle: AppTypography.numeric
                        color: modelData.priced ? AppPalette.text : AppPalette.textMuted
                        text: modelData.amount
                    }
                ]
            }
        }
        AmountLine {
            label: "Dépassements"
            amount: root.controller ? root.controller.overFeeText : ""
        }
    }
}
