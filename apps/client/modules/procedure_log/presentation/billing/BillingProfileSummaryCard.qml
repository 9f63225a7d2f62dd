import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The billing profile and the redevance as other screens show them, with
// one button that runs the host's `onEdit`.
AppCard {
    id: root

    property BillingProfileStore store: null
    property var onEdit: null
    readonly property bool hasProfile: root.store !== null && root.store.hasProfile

    title: BillingTexts.profileTitle
    subtitle: BillingTexts.profileSubtitle

    Column {
        spacing: 0
        BillingProfileLines {
            width: parent.width
            store: root.store
        }
        Item {
            width: parent.width
            height: 12 + editButton.implicitHeight
            AppButton {
                id: editButton
                objectName: "summaryEditButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                label: root.hasProfile ? BillingTexts.edit : BillingTexts.defineProfile
                variant: root.hasProfile ? "secondary" : "primary"
                action: root.onEdit
            }
        }
    }
}
