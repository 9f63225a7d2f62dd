import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The simulation's context: the billing profile (the stored one, or one for
// this simulation only, with its grid and prices' date), the patient's
// birth date and sex, and the side. `model` is the SimulationPanelModel;
// `host` the item the dialogs and messages belong to.
Column {
    id: root

    property SimulationPanelModel model: null
    property Item host: null

    objectName: "simulationContext"
    spacing: 14

    function defineProfile() {
        if (root.model && root.model.profiles) BillingDialogs.editBillingProfile(root.model.profiles, root.host);
    }
    function changeProfile() {
        const dialog = profileDialog.createObject(null);
        if (!dialog || !dialog.parent) {
            if (dialog) dialog.destroy();
            return;
        }
        root.model.startOverride(dialog.editor);
        dialog.finished.connect(confirmed => {
            if (confirmed && root.model) root.model.useOverride(dialog.editor);
            dialog.destroy();
        });
        dialog.open();
    }

    Component {
        id: profileDialog
        BillingProfileDialog {}
    }

    Column {
        objectName: "simulationProfile"
        width: root.width
        spacing: 6
        CapsText { text: SimulationTexts.profileTitle }
        InlineNotice {
            objectName: "simulationProfileMissing"
            visible: root.model !== null && !root.model.profileSet
            width: parent.width
            tone: "warning"
            text: SimulationTexts.profileMissing
        }
        AppButton {
            objectName: "simulationDefineProfile"
            visible: root.model !== null && !root.model.profileSet
            variant: "primary"
            compact: true
            label: SimulationTexts.defineProfile
            action: function () { root.defineProfile(); }
        }
        Item {
            visible: root.model !== null && root.model.profileSet
            width: parent.width
            implicitHeight: Math.max(profileTexts.implicitHeight, changeButton.implicitHeight)
            Column {
                id: profileTexts
                width: parent.width - changeButton.width - 12
                spacing: 2
                StyledText {
                    objectName: "simulationProfileLabel"
                    width: parent.width
                    textStyle: AppTypography.bodyStrong
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    text: root.model ? root.model.profileLabel : ""
                }
                StyledText {
                    objectName: "simulationProfileCaption"
                    width: parent.width
                    textStyle: AppTypography.caption
                    color: AppPalette.textSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    text: root.model ? root.model.profileCaption : ""
                }
            }
            AppTextButton {
                id: changeButton
                objectName: "simulationChangeProfile"
                x: parent.width - width
                label: SimulationTexts.change
                action: function () { root.changeProfile(); }
            }
        }
        Flow {
            visible: root.model !== null && root.model.overridden
            width: parent.width
            spacing: 12
            AppBadge {
                objectName: "simulationOverrideBadge"
                tone: "info"
                label: SimulationTexts.overrideBadge
            }
            AppTextButton {
                objectName: "simulationRevertProfile"
                small: true
                label: SimulationTexts.revertProfile
                action: function () { root.model.revertProfile(); }
            }
            AppTextButton {
                objectName: "simulationSaveProfile"
                small: true
                label: SimulationTexts.saveAsProfile
                action: function () { root.model.saveAsProfile(); }
            }
        }
    }

    Column {
        width: root.width
        spacing: 4
        LabeledField {
            width: parent.width
            label: SimulationTexts.birthDateLabel
            DateInput {
                objectName: "simulationBirthDate"
                accessibleName: SimulationTexts.birthDateLabel
                hint: SimulationTexts.dateHint
                pickerLabel: SimulationTexts.calendar
                invalidMessage: SimulationTexts.dateInvalid
                value: root.model && root.model.birthDate.getTime && !isNaN(root.model.birthDate.getTime())
                       ? root.model.birthDate : null
                onEdited: value => root.model.setBirthDate(value === undefined ? null : value)
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            text: SimulationTexts.birthDateHelp
        }
    }

    Column {
        width: root.width
        spacing: 4
        LabeledField {
            width: parent.width
            label: SimulationTexts.sexLabel
            SegmentedChoice {
                objectName: "simulationSex"
                expand: true
                label: SimulationTexts.sexLabel
                options: [{ value: 0, label: SimulationTexts.male }, { value: 1, label: SimulationTexts.female }]
                value: root.model ? root.model.sex : undefined
                onPicked: value => root.model.setSex(value === undefined ? null : value)
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            text: SimulationTexts.sexHelp
        }
    }

    LabeledField {
        width: root.width
        label: SimulationTexts.sideLabel
        SegmentedChoice {
            objectName: "simulationSide"
            expand: true
            label: SimulationTexts.sideLabel
            options: [{ value: 0, label: SimulationTexts.left }, { value: 1, label: SimulationTexts.right },
                      { value: 2, label: SimulationTexts.bilateral }]
            value: root.model ? root.model.laterality : undefined
            onPicked: value => root.model.setLaterality(value === undefined ? null : value)
        }
    }
}
