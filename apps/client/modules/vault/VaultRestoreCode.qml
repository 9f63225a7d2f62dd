import QtQuick
import DesignSystem
import OrvaneApp

// The recovery key or pairing text to restore from; Enter submits the
// field whatever it holds, "Continuer" only when it holds more than
// spaces.
Column {
    id: root

    property VaultFlowController controller

    spacing: 20

    VaultHeader {
        width: parent.width
        title: VaultTexts.restoreTitle
        subtitle: VaultTexts.restoreSubtitle
    }
    AppTextField {
        id: field
        objectName: "restoreField"
        width: parent.width
        hint: VaultTexts.restoreHint
        accessibleName: VaultTexts.restoreHint
        errorText: root.controller.restoreError
        textStyle: AppTypography.code
        text: root.controller.restoreInput
        input.font.pixelSize: 15
        input.font.letterSpacing: 1
        input.font.capitalization: Font.AllUppercase
        input.onTextEdited: root.controller.updateRestoreInput(field.text)
        onAccepted: root.controller.submitRestoreCode()
        Component.onCompleted: field.input.forceActiveFocus()
    }
    Item {
        width: parent.width
        height: Math.max(backButton.height, continueButton.height)
        AppButton {
            id: backButton
            objectName: "back"
            variant: "secondary"
            label: VaultTexts.back
            action: function () { root.controller.back(); }
        }
        AppButton {
            id: continueButton
            objectName: "continue"
            anchors.right: parent.right
            label: VaultTexts.continueLabel
            action: root.controller.canSubmitRestore ? function () { root.controller.submitRestoreCode(); } : null
        }
    }
}
