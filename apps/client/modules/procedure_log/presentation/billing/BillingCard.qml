import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The editor's card "Administratif et facturation": the CCAM coding (the
// acts picker and the billed acts), the over-fee and its circumstances,
// the quote's compliance findings and the billing summary. `model` is the
// procedure's BillingCardModel; failures show in a snack bar.
AppCard {
    id: root

    property BillingCardModel model: null
    readonly property bool ready: root.model !== null

    title: BillingTexts.billingCardTitle

    Connections {
        target: root.model
        function onFailed(message) { AppSnackBar.show(message); }
        function onSuggestionDismissed(code, message) {
            AppSnackBar.show(message, BillingTexts.cancel, function () { root.model.restoreSuggestion(code); });
        }
    }

    Column {
        spacing: 0

        LabeledField {
            width: parent.width
            label: BillingTexts.codingLabel
            ActsPicker {
                objectName: "actsPicker"
                width: parent.width
                model: root.ready ? root.model.actsPicker : null
                accessibleName: BillingTexts.codingLabel
            }
        }
        Item { visible: root.ready && root.model.hasActs; width: 1; height: 8 }
        BilledActsList {
            objectName: "billedActs"
            visible: root.ready && root.model.hasActs
            width: parent.width
            model: root.model
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: BillingTexts.overFeeLabel
            MoneyInput {
                objectName: "overFee"
                width: parent.width
                cents: root.ready ? root.model.overFee : null
                accessibleName: BillingTexts.overFeeLabel
                onEdited: value => root.model.setOverFee(value === undefined ? null : value)
            }
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: BillingTexts.coverageLabel
            SegmentedChoice {
                objectName: "coverage"
                label: BillingTexts.coverageLabel
                options: root.ready ? root.model.beneficiaries : []
                value: root.ready ? root.model.beneficiary : undefined
                onPicked: value => root.model.setBeneficiary(value === undefined ? null : value)
            }
        }
        AppSwitchRow {
            objectName: "emergency"
            width: parent.width
            label: BillingTexts.emergencyLabel
            hint: BillingTexts.emergencyHint
            value: root.ready && root.model.emergency
            onToggled: value => root.model.setEmergency(value)
        }
        Item { visible: root.ready && root.model.showReason; width: 1; height: 8 }
        LabeledField {
            visible: root.ready && root.model.showReason
            width: parent.width
            label: BillingTexts.reasonLabel
            AppSelect {
                objectName: "overFeeReason"
                width: Math.min(320, parent.width)
                hint: BillingTexts.reasonHint
                items: root.ready ? root.model.reasons : []
                value: root.ready && root.model.overFeeReason !== undefined ? root.model.overFeeReason : undefined
                accessibleName: BillingTexts.reasonLabel
                onEdited: value => root.model.setOverFeeReason(value)
            }
        }
        AppSwitchRow {
            objectName: "estimateGiven"
            visible: root.ready && root.model.showReason
            width: parent.width
            label: BillingTexts.estimateLabel
            hint: BillingTexts.estimateHint
            value: root.ready && root.model.estimateGiven
            onToggled: value => root.model.setEstimateGiven(value)
        }
        Repeater {
            model: root.ready ? root.model.findings : []
            Column {
                required property var modelData
                width: parent ? parent.width : 0
                Item { width: 1; height: 8 }
                InlineNotice {
                    width: parent.width
                    tone: modelData.tone
                    text: modelData.text
                }
            }
        }
        Item { width: 1; height: 12 }
        InsetPanel {
            objectName: "billingSummary"
            width: parent.width
            horizontalPadding: 12
            verticalPadding: 4
            divided: false

            Column {
                spacing: 0
                Item { visible: profilePrompt.visible; width: 1; height: 8 }
                Row {
                    id: profilePrompt
                    objectName: "profilePrompt"
                    visible: root.ready && root.model.profileMissing
                    width: parent.width
                    spacing: 8
                    Icon {
                        size: 18
                        text: AppIcons.warning
                        color: AppPalette.warning
                    }
                    StyledText {
                        width: parent.width - 26 - defineButton.width - 8
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        textStyle: AppTypography.dense
                        text: BillingTexts.profileMissing
                    }
                    AppTextButton {
                        id: defineButton
                        objectName: "defineProfile"
                        label: BillingTexts.defineProfile
                        activeFocusOnTab: false
                        action: root.ready && root.model.profileStore
                                ? function () { BillingDialogs.editBillingProfile(root.model.profileStore, root); } : null
                    }
                }
                Repeater {
                    model: root.ready ? root.model.issues : []
                    Column {
                        required property var modelData
                        width: parent ? parent.width : 0
                        Item { width: 1; height: 8 }
                        InlineNotice {
                            width: parent.width
                            tone: modelData.tone
                            text: modelData.text
                        }
                    }
                }
                AmountLine {
                    objectName: "ccamTariff"
                    width: parent.width
                    label: BillingTexts.ccamTariffLabel
                    amount: root.ready ? root.model.ccamTariff : ""
                }
                StyledText {
                    visible: root.ready && root.model.grid !== ""
                    width: parent.width
                    textStyle: AppTypography.labelDense
                    text: root.ready ? root.model.grid : ""
                }
                Item { visible: root.ready && root.model.grid !== ""; width: 1; height: 4 }
                AmountLine {
                    width: parent.width
                    label: BillingTexts.overFeeLabel
                    amount: root.ready ? root.model.overFeeAmount : ""
                }
                AppDivider { width: parent.width }
                AmountLine {
                    objectName: "total"
                    width: parent.width
                    emphasis: true
                    label: BillingTexts.totalLabel
                    amount: root.ready ? root.model.total : ""
                }
            }
        }
    }
}
