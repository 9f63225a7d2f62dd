import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The prices of an act: one line per activity and phase with its age
// limits and, when the stored profile gives a grid, the price in it; the
// notice that asks for a profile otherwise; then every grid's prices in a
// disclosure, the user's grid highlighted.
AppCard {
    id: root

    property actSheet sheet
    property var defineProfile: null

    objectName: "actTariffs"
    density: "dense"
    title: CcamTexts.tariffs
    subtitle: root.sheet.grid || ""

    Column {
        width: parent.width
        spacing: 8
        Column {
            visible: !root.sheet.hasGrid
            width: parent.width
            spacing: 6
            InlineNotice {
                width: parent.width
                tone: "info"
                text: CcamTexts.profileMissing
            }
            AppTextButton {
                label: SimulationTexts.defineProfile
                action: root.defineProfile
            }
        }
        Repeater {
            model: root.sheet.phases || []
            delegate: Item {
                required property var modelData
                width: parent.width
                height: phaseTexts.height
                Column {
                    id: phaseTexts
                    width: parent.width - price.width - 12
                    StyledText { textStyle: AppTypography.denseStrong; text: modelData.label }
                    StyledText {
                        visible: text !== ""
                        textStyle: AppTypography.caption
                        text: modelData.ages
                    }
                }
                StyledText {
                    id: price
                    anchors.right: parent.right
                    textStyle: modelData.unpriced ? AppTypography.caption : AppTypography.numeric
                    weight: modelData.unpriced ? 400 : 600
                    text: modelData.amount
                }
            }
        }
        Disclosure {
            width: parent.width
            dense: true
            label: CcamTexts.allGrids
            content: Component {
                Column {
                    spacing: 8
                    Repeater {
                        model: root.sheet.gridGroups || []
                        delegate: Column {
                            required property var modelData
                            width: root.width - 24
                            StyledText { textStyle: AppTypography.denseStrong; text: modelData.label }
                            Repeater {
                                model: modelData.rows
                                // A grid's label can be long: it wraps beside
                                // the amount, and the row grows with it.
                                delegate: Rectangle {
                                    required property var modelData
                                    objectName: modelData.highlighted ? "gridRowHighlighted" : "gridRow"
                                    width: parent.width
                                    height: gridLabel.lineCount > 1 ? gridLabel.implicitHeight + 8 : 24
                                    color: modelData.highlighted ? AppPalette.primarySoft : "transparent"
                                    StyledText {
                                        id: gridLabel
                                        x: 6
                                        width: parent.width - gridAmount.implicitWidth - 24
                                        anchors.verticalCenter: parent.verticalCenter
                                        textStyle: AppTypography.dense
                                        weight: modelData.highlighted ? 600 : 400
                                        wrapMode: Text.Wrap
                                        text: modelData.label
                                    }
                                    StyledText {
                                        id: gridAmount
                                        anchors.right: parent.right
                                        anchors.rightMargin: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        textStyle: AppTypography.numeric
                                        weight: modelData.highlighted ? 600 : 400
                                        text: modelData.amount
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
