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
        text: CollectionTexts.acts
    }
    InsetPanel {
        visible: root.acts.length > 0
        width: root.width
        Repeater {
            model: root.acts
            delegate: ListRow {
                required property collectionActRow modelData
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
                                id: modifierBadge
                                required property appliedModifierBadge modelData
                                objectName: "collectionModifierBadge"
                                tone: "info"
                                label: modifierBadge.modelData.code
                                HoverHandler { id: modifierHover }
                                AppToolTip {
                                    target: modifierBadge
                                    text: modifierBadge.modelData.label
                                    hovered: modifierHover.hovered
                                }
                            }
                        }
                    }
                ]
                trailing: [
                    StyledText {
                        id: actAmount
                        objectName: "collectionActAmount"
                        textStyle: AppTypography.numeric
                        color: modelData.priced ? AppPalette.text : AppPalette.textMuted
                        text: modelData.amount
                        HoverHandler { id: amountHover }
                        AppToolTip {
                            objectName: "collectionActAmountTip"
                            target: actAmount
                            text: modelData.amountTooltip
                            hovered: amountHover.hovered
                        }
                    }
                ]
            }
        }
        AmountLine {
            label: CollectionTexts.overFees
            amount: root.controller ? root.controller.overFeeText : ""
        }
    }
}
