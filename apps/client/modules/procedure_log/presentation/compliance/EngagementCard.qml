import QtQuick
import DesignSystem
import OrvaneProcedureLog

// ComplianceTexts.engagementTitle: the dated steps of the contract, or the invitation
// to enter them.
AppCard {
    id: root

    property ComplianceController controller
    readonly property var steps: root.controller ? root.controller.engagementSteps : []

    signal edit

    title: ComplianceTexts.engagementTitle
    subtitle: ComplianceTexts.engagementSubtitle

    Column {
        width: parent.width
        spacing: 12
        StyledText {
            visible: root.steps.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: ComplianceTexts.engagementEmpty
        }
        AppButton {
            visible: root.steps.length === 0
            label: ComplianceTexts.enterRates
            action: function () { root.edit(); }
        }
        Repeater {
            model: root.steps
            delegate: Column {
                required property engagementStepRow modelData
                required property int index
                width: parent.width
                spacing: 4
                AppDivider { visible: index > 0; width: parent.width }
                StyledText { textStyle: AppTypography.bodyStrong; text: modelData.start }
                StyledText { text: modelData.overFee }
                StyledText { text: modelData.opposable }
            }
        }
        AppButton {
            visible: root.steps.length > 0
            label: ComplianceTexts.editRates
            variant: "secondary"
            action: function () { root.edit(); }
        }
    }
}
