import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Taux estimés": the over-fee and opposable-activity rates of the chosen
// window, with the position against the engagement.
AppCard {
    id: root

    property ComplianceController controller
    readonly property var card: root.controller ? root.controller.trackingCard : ({})

    visible: !!root.controller && root.controller.showsTracking
    title: ComplianceTexts.trackingTitle
    subtitle: ComplianceTexts.trackingSubtitle

    Column {
        width: parent.width
        spacing: 12
        SegmentedChoice {
            width: parent.width
            label: ComplianceTexts.trackingTitle
            options: [{ value: 0, label: ComplianceTexts.lastTwelveMonths }, { value: 1, label: ComplianceTexts.sinceJanuary },
                      { value: 2, label: ComplianceTexts.previousYear }]
            value: root.controller ? root.controller.selectedWindow : 0
            onPicked: value => { if (root.controller && value !== undefined) root.controller.chooseWindow(value); }
        }
        StyledText { textStyle: AppTypography.caption; text: root.card.range || "" }
        Column {
            visible: !!root.card.counted
            width: parent.width
            spacing: 12
            RateGauge { width: parent.width; title: ComplianceTexts.overFeeRate; gauge: root.card.overFee || ({}) }
            RateGauge { width: parent.width; title: ComplianceTexts.opposableActivity; gauge: root.card.opposable || ({}) }
            StyledText { width: parent.width; wrapMode: Text.Wrap; text: root.card.frequency || "" }
            InlineNotice {
                visible: (root.card.positionText || "") !== ""
                width: parent.width
                tone: root.card.positionTone || "info"
                live: true
                text: root.card.positionText || ""
            }
            InlineNotice {
                visible: (root.card.aboveReference || "") !== ""
                width: parent.width
                tone: "info"
                text: root.card.aboveReference || ""
            }
        }
        StyledText {
            visible: !root.card.counted
            width: parent.width
            wrapMode: Text.Wrap
            text: ComplianceTexts.nothingCounted
        }
        StyledText {
            visible: (root.card.excluded || "") !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: root.card.excluded || ""
        }
    }
}
