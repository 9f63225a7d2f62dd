import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The profile line and the redevance line of the billing profile cards,
// with the divider between them, drawn from `store` (a
// BillingProfileStore); before its first load they read as no profile.
Column {
    id: root

    property BillingProfileStore store: null
    // Shown between the profile line and the divider (the settings card's
    // profile button).
    property Component afterProfile: null
    readonly property bool hasProfile: root.store !== null && root.store.hasProfile

    spacing: 0

    Row {
        objectName: "profileLine"
        width: root.width
        spacing: 8
        Icon {
            size: 20
            text: AppIcons.badge
            color: root.hasProfile ? AppPalette.primary : AppPalette.warning
        }
        Column {
            width: parent.width - 28
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 4
                textStyle: root.hasProfile ? AppTypography.bodyStrong : AppTypography.dense
                text: root.hasProfile ? root.store.profileSummary : BillingTexts.profileMissing
            }
            StyledText {
                visible: root.hasProfile && root.store.gridCaption !== ""
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 4
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                text: root.store ? root.store.gridCaption : ""
            }
        }
    }
    Loader {
        width: root.width
        active: root.afterProfile !== null
        sourceComponent: root.afterProfile
    }
    Item { width: 1; height: 16 }
    AppDivider { width: root.width }
    Item { width: 1; height: 16 }
    Row {
        objectName: "redevanceLine"
        width: root.width
        spacing: 8
        Icon {
            size: 20
            text: AppIcons.payments
            color: AppPalette.primary
        }
        Column {
            width: parent.width - 28
            StyledText {
                width: parent.width
                textStyle: AppTypography.bodyStrong
                text: BillingTexts.redevanceTitle
            }
            StyledText {
                visible: text !== ""
                width: parent.width
                textStyle: AppTypography.dense
                text: root.store ? root.store.redevanceLine : ""
            }
            StyledText {
                visible: text !== ""
                width: parent.width
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                text: root.store ? root.store.redevanceChanges : ""
            }
        }
    }
}
