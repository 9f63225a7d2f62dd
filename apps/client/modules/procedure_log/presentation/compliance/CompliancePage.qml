import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// ComplianceTexts.pageTitle: the fee rules of the billing profile, the estimated
// rates against the engagement, and the engagement and payment delay
// editors. Everything comes from the route's controller.
Item {
    id: page

    property PageNavigator navigator
    readonly property ComplianceController controller: navigator ? navigator.outletObject("controller") : null
    readonly property real margin: width >= 700 ? 24 : 16

    Accessible.role: Accessible.Pane
    Accessible.name: ComplianceTexts.pageTitle

    Connections {
        target: page.controller
        function onSaveFailed(message) {
            if (Overlays.snackBarHost) Overlays.snackBarHost.present(message, "", null);
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 2 * page.margin
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: page.margin
            y: page.margin
            width: page.width - 2 * page.margin
            spacing: 16

            PageHeader {
                width: parent.width
                title: ComplianceTexts.pageTitle
                compact: page.width < 700
            }
            AppSpinner {
                visible: !page.controller || page.controller.loading
                anchors.horizontalCenter: parent.horizontalCenter
                size: 32
            }
            EmptyState {
                objectName: "complianceError"
                visible: !!page.controller && !page.controller.loading && !page.controller.hasObligations
                width: parent.width
                icon: AppIcons.warning
                title: page.controller ? page.controller.errorText : ""
            }
            BillingProfileCard {
                objectName: "complianceProfileCard"
                visible: !!page.controller && !page.controller.loading && page.controller.hasObligations
                width: parent.width
                store: page.controller ? page.controller.profileStore : null
            }
            EmptyState {
                objectName: "complianceNoProfile"
                visible: !!page.controller && !page.controller.loading && page.controller.hasObligations
                         && !page.controller.profileDefined
                width: parent.width
                icon: AppIcons.badge
                title: ComplianceTexts.profileMissing
                note: ComplianceTexts.profileMissingNote
            }
            Column {
                visible: !!page.controller && !page.controller.loading && page.controller.profileDefined
                width: parent.width
                spacing: 16
                StyledText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.caption
                    text: ComplianceTexts.disclaimer
                }
                TrackingCard {
                    width: parent.width
                    controller: page.controller
                }
                EngagementCard {
                    visible: !!page.controller && page.controller.showsEngagement
                    width: parent.width
                    controller: page.controller
                    onEdit: engagementDialog.openOn(page.controller)
                }
                AppCard {
                    visible: !!page.controller && page.controller.hasPaymentDelay
                    width: parent.width
                    title: ComplianceTexts.paymentDelayTitle
                    subtitle: ComplianceTexts.paymentDelayNote
                    Column {
                        width: parent.width
                        spacing: 12
                        StyledText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: page.controller ? page.controller.paymentDelayText : ""
                        }
                        AppButton {
                            label: ComplianceTexts.editPaymentDelay
                            variant: "secondary"
                            action: function () { delayDialog.openOn(page.controller); }
                        }
                    }
                }
                Repeater {
                    model: page.controller ? page.controller.obligationSections : []
                    delegate: ObligationCard {
                        required property obligationSection modelData
                        width: column.width
                        title: modelData.title
                        rows: modelData.rows
                    }
                }
            }
        }
    }

    EngagementDialog { id: engagementDialog; objectName: "engagementDialog" }
    PaymentDelayDialog { id: delayDialog; objectName: "delayDialog" }
}
