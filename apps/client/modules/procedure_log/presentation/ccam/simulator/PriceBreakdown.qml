import QtQuick
import DesignSystem
import OrvaneProcedureLog

// How the core reached one simulated act's amount: "Détail du calcul",
// collapsed at first, opening onto a framed list of steps (label, muted
// detail, value in tabular figures), a rule and the amount. `breakdown` is
// the line's { steps, amount }; without steps nothing shows at all.
Item {
    id: root

    property var breakdown: ({})
    readonly property bool shown: root.breakdown !== null && root.breakdown !== undefined
                                  && root.breakdown.steps !== undefined
    property alias open: disclosure.open

    objectName: "priceBreakdown"
    visible: root.shown
    implicitHeight: root.shown ? disclosure.implicitHeight : 0

    Disclosure {
        id: disclosure
        width: root.width
        dense: true
        label: SimulationTexts.breakdownTitle
        content: InsetPanel {
            width: disclosure.width
            padding: 10
            Repeater {
                model: root.shown ? root.breakdown.steps : []
                Item {
                    required property var modelData
                    width: parent ? parent.width : 0
                    implicitHeight: Math.max(stepLabel.implicitHeight, stepValue.implicitHeight) + 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: stepLabel.text + " " + stepValue.text
                    Item {
                        id: stepLabel
                        readonly property string text: modelData.detail !== ""
                                                       ? modelData.label + " · " + modelData.detail : modelData.label
                        y: 3
                        width: parent.width - stepValue.width - 12
                        implicitHeight: stepName.implicitHeight
                        StyledText {
                            id: stepName
                            width: Math.min(implicitWidth, stepLabel.width)
                            textStyle: AppTypography.dense
                            text: modelData.label
                        }
                        StyledText {
                            visible: modelData.detail !== ""
                            x: stepName.width
                            width: Math.max(0, Math.min(implicitWidth, stepLabel.width - stepName.width))
                            textStyle: AppTypography.dense
                            color: AppPalette.textMuted
                            text: " · " + modelData.detail
                        }
                    }
                    StyledText {
                        id: stepValue
                        y: 3
                        x: parent.width - width
                        textStyle: AppTypography.numeric
                        pixelSize: 13
                        horizontalAlignment: Text.AlignRight
                        text: modelData.value
                        Accessible.ignored: true
                    }
                }
            }
            AppDivider {}
            Item {
                width: parent ? parent.width : 0
                implicitHeight: Math.max(amountLabel.implicitHeight, amountValue.implicitHeight) + 8
                Accessible.role: Accessible.StaticText
                Accessible.name: amountLabel.text + " " + amountValue.text
                StyledText {
                    id: amountLabel
                    y: 5
                    textStyle: AppTypography.denseStrong
                    text: SimulationTexts.amount
                    Accessible.ignored: true
                }
                StyledText {
                    id: amountValue
                    objectName: "breakdownAmount"
                    y: 5
                    x: parent.width - width
                    textStyle: AppTypography.numeric
                    pixelSize: 13
                    weight: 600
                    text: root.shown ? root.breakdown.amount : ""
                    Accessible.ignored: true
                }
            }
        }
    }
}
