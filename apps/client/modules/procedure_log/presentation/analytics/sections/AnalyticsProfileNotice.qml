import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A warning notice of the finance tab; the missing-profile one carries the
// button that opens the billing-profile dialog.
Row {
    id: root

    property string text
    property string action
    property AnalyticsController controller

    spacing: 12

    InlineNotice {
        width: root.width - (button.visible ? button.width + 12 : 0)
        tone: "warning"
        text: root.text
    }
    AppButton {
        id: button
        objectName: "defineProfile"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.action === "profile"
        label: root.controller ? root.controller.labels.defineProfile : ""
        variant: "secondary"
        compact: true
        // A saved profile changes the store, which reloads the dashboard.
        action: root.controller && root.controller.store
            ? function () { BillingDialogs.editBillingProfile(root.controller.store, root); } : null
    }
}
