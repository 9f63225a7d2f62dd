import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Taux d’engagement": the dated steps of the contract, or the invitation
// to enter them.
AppCard {
    id: root

    property ComplianceController controller
    readonly property var steps: root.controller ? root.controller.engagementSteps : []

    signal edit

    title: "Taux d’engagement"
    subtitle: "Repris de votre contrat OPTAM, ils servent de repère à votre suivi."

    Column {
        width: parent.width
        spacing: 12
        StyledText {
            visible: root.steps.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: "Renseignez les taux de votre contrat pour suivre votre position."
        }
        AppButton {
            visible: root.steps.length === 0
            label: "Renseigner mes taux"
            action: function () { root.edit(); }
        }
        Repeater {
            model: root.steps
            delegate: Column {
                required property var modelData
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
            label: "Modifier les taux"
            variant: "secondary"
            action: function () { root.edit(); }
        }
    }
}
