import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The billing profile and the redevance as the settings show them, with
// the buttons that edit each through the store.
AppCard {
    id: root

    property BillingProfileStore store: null
    readonly property bool hasProfile: root.store !== null && root.store.hasProfile

    title: BillingTexts.profileTitle
    subtitle: BillingTexts.profileSubtitle

    Column {
        spacing: 0
        BillingProfileLines {
            id: lines
            width: parent.width
            store: root.store
            afterProfile: Item {
                width: lines.width
                height: 12 + profileButton.implicitHeight
                AppButton {
                    id: profileButton
                    objectName: "profileButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    label: root.hasProfile ? BillingTexts.editProfile : BillingTexts.defineProfile
                    variant: root.hasProfile ? "secondary" : "primary"
                    action: root.store ? function () { BillingDialogs.editBillingProfile(root.store, root); } : null
                }
            }
        }
        Item {
            width: parent.width
            height: 12 + redevanceButton.implicitHeight
            AppButton {
                id: redevanceButton
                objectName: "redevanceButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                label: BillingTexts.editRedevance
                variant: "secondary"
                action: root.store && root.store.hasRedevance
                        ? function () { BillingDialogs.editRedevance(root.store, root); } : null
            }
        }
    }
}
