import QtQuick
import DesignSystem
import OrvaneApp

// While the core creates, restores or unlocks: a spinner and what runs.
Column {
    id: root

    property int step: -1

    spacing: 14
    topPadding: 24
    bottomPadding: 24

    AppSpinner {
        size: 32
        anchors.horizontalCenter: parent.horizontalCenter
    }
    StyledText {
        width: parent.width
        textStyle: AppTypography.body
        color: AppPalette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        text: root.step === VaultFlowController.Creating ? VaultTexts.creating
            : root.step === VaultFlowController.Restoring ? VaultTexts.restoring : VaultTexts.unlocking
    }
}
