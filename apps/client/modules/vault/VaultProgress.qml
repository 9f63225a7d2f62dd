import QtQuick
import DesignSystem
import OrvaneApp

// While the core creates, restores or unlocks: a spinner and what runs.
Column {
    id: root

    property string step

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
        text: root.step === "creating" ? VaultTexts.creating
            : root.step === "restoring" ? VaultTexts.restoring : VaultTexts.unlocking
    }
}
