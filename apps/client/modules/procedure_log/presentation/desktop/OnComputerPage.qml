import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// "Sur ordinateur": what the desktop edition adds, and how to pair a
// computer with this device.
Item {
    id: root

    property PageNavigator navigator
    readonly property bool compact: root.width < 560

    objectName: "onComputerPage"
    Accessible.name: DataPageTexts.computerTitle

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + content.y + (root.compact ? 16 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: Math.max(root.compact ? 16 : 24, (scroller.width - width) / 2)
            y: root.compact ? 16 : 20
            width: Math.min(720, scroller.width - 2 * (root.compact ? 16 : 24))
            spacing: 16

            PageHeader {
                width: parent.width
                title: DataPageTexts.computerTitle
                subtitle: DataPageTexts.computerSubtitle
                compact: root.compact
            }

            AppCard {
                width: parent.width
                title: DataPageTexts.computerFeaturesCard
                Column {
                    width: parent.width
                    spacing: 12
                    OnComputerFeature { width: parent.width; icon: AppIcons.description; title: DataPageTexts.featureAnalytics; caption: DataPageTexts.featureAnalyticsCaption }
                    AppDivider { width: parent.width }
                    OnComputerFeature { width: parent.width; icon: AppIcons.journal; title: DataPageTexts.featureAccounting; caption: DataPageTexts.featureAccountingCaption }
                    AppDivider { width: parent.width }
                    OnComputerFeature { width: parent.width; icon: AppIcons.copy; title: DataPageTexts.featureExports; caption: DataPageTexts.featureExportsCaption }
                }
            }

            AppCard {
                width: parent.width
                title: DataPageTexts.pairCard
                subtitle: DataPageTexts.pairSubtitle
                Column {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: [DataPageTexts.pairStep1, DataPageTexts.pairStep2, DataPageTexts.pairStep3, DataPageTexts.pairStep4]
                        Row {
                            required property var modelData
                            required property int index
                            width: parent.width
                            spacing: 8
                            StyledText {
                                id: number
                                width: 24
                                textStyle: AppTypography.bodyStrong
                                text: DataPageTexts.stepNumber(index + 1)
                            }
                            StyledText {
                                width: parent.width - number.width - 8
                                textStyle: AppTypography.body
                                wrapMode: Text.Wrap
                                text: modelData
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: settingsButton.height
                        AppButton {
                            id: settingsButton
                            objectName: "openSettings"
                            anchors.right: parent.right
                            variant: "secondary"
                            label: DataPageTexts.openSettings
                            action: function () { if (root.navigator) root.navigator.go("/settings"); }
                        }
                    }
                }
            }
        }
    }
}
