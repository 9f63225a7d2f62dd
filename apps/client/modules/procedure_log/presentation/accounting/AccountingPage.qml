import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The accounting page: the statement of a period, its receipts, and the
// recap by week, month or year or the detailed ledger, with the exports.
// Everything it shows comes from the route's controller.
Item {
    id: page

    property PageNavigator navigator
    readonly property AccountingController controller: navigator ? navigator.outletObject("controller") : null
    readonly property real margin: width >= 700 ? 24 : 16
    readonly property real contentWidth: width - 2 * margin
    // What the recap and the receipts show without a report, and the recap
    // while the detail shows: empty, so that none of their lines stay.
    property accountingRecap noRecap
    property accountingReceiptsView noReceipts

    Accessible.role: Accessible.Pane
    Accessible.name: AccountingTexts.title

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 2 * page.margin
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: page.margin
            y: page.margin
            width: page.contentWidth
            spacing: 16

            PageHeader {
                width: parent.width
                title: AccountingTexts.title
                subtitle: page.controller && page.controller.hasReport ? page.controller.subtitle : ""
                compact: page.width < 900
                actions: [
                    AccountingExportMenu { controller: page.controller }
                ]
            }

            AccountingFilters {
                width: parent.width
                controller: page.controller
            }

            AppSpinner {
                visible: !!page.controller && page.controller.periodValid && page.controller.loading
                anchors.horizontalCenter: parent.horizontalCenter
                size: 32
            }

            EmptyState {
                visible: !!page.controller && page.controller.periodValid && !page.controller.loading
                         && !page.controller.hasReport
                width: parent.width
                icon: AppIcons.error
                title: page.controller ? page.controller.errorText : ""
            }

            EmptyState {
                visible: !!page.controller && page.controller.hasReport && !page.controller.hasGroups
                width: parent.width
                icon: AppIcons.event
                title: AccountingTexts.noProcedures
                note: AccountingTexts.noProceduresNote
            }

            Column {
                visible: !!page.controller && page.controller.hasReport && page.controller.hasGroups
                width: parent.width
                spacing: 16

                AccountingNotices {
                    width: parent.width
                    controller: page.controller
                    navigator: page.navigator
                    editProfile: function () { BillingDialogs.editBillingProfile(page.controller.profileStore, page); }
                }
                AccountingStatement {
                    width: parent.width
                    controller: page.controller
                    editRedevance: function () { BillingDialogs.editRedevance(page.controller.profileStore, page); }
                }
                ReceiptsCard {
                    width: parent.width
                    receipts: page.controller ? page.controller.receipts : page.noReceipts
                }
                SegmentedChoice {
                    label: AccountingTexts.display
                    expand: page.contentWidth < 560
                    width: expand ? parent.width : implicitWidth
                    options: [{ value: 0, label: AccountingTexts.recap }, { value: 1, label: AccountingTexts.detail }]
                    value: page.controller ? page.controller.tab : 0
                    onPicked: value => { if (page.controller && value !== undefined) page.controller.chooseTab(value); }
                }
                PeriodRecap {
                    visible: !!page.controller && page.controller.tab === 0
                    width: parent.width
                    recap: page.controller && page.controller.tab === 0 ? page.controller.recap : page.noRecap
                }
                AccountingEntries {
                    visible: !!page.controller && page.controller.tab === 1
                    width: parent.width
                    height: Math.max(320, scroller.height - 2 * page.margin)
                    entries: page.controller && page.controller.tab === 1 ? page.controller.entries : null
                }
            }
        }
    }
}
