import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The data page "Mes données": the header with its tabs (export on the
// desktop edition only), then the chosen tab's content, centred, at most
// 720 wide, scrolling; compact below 560 logical pixels.
Item {
    id: root

    property PageNavigator navigator
    readonly property ExportController exportController: root.navigator ? root.navigator.outletObject("exportController") : null
    readonly property BackupController backupController: root.navigator ? root.navigator.outletObject("backupController") : null
    readonly property EraseController eraseController: root.navigator ? root.navigator.outletObject("eraseController") : null
    readonly property bool desktop: root.exportController ? root.exportController.desktop : true
    readonly property bool compact: root.width < 560
    property string tab: root.desktop ? "export" : "backup"

    objectName: "dataPage"
    Accessible.name: DataPageTexts.pageTitle

    function afterImport() {
        if (root.exportController) root.exportController.reload();
        if (root.eraseController) root.eraseController.reload();
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + content.y + (root.compact ? 16 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: Math.max(root.compact ? 16 : 24, (scroller.width - width) / 2)
            y: root.compact ? 16 : 20
            width: Math.min(720, scroller.width - 2 * (root.compact ? 16 : 24))
            spacing: 16

            PageHeader {
                width: parent.width
                title: DataPageTexts.pageTitle
                subtitle: root.desktop ? DataPageTexts.pageSubtitleDesktop : DataPageTexts.pageSubtitleMobile
                compact: root.compact
                bottomControl: AppTabBar {
                    objectName: "dataTabs"
                    semanticLabel: DataPageTexts.pageTitle
                    tabs: root.desktop
                          ? [{ value: "export", label: DataPageTexts.tabExport },
                             { value: "backup", label: DataPageTexts.tabBackup },
                             { value: "erase", label: DataPageTexts.tabErase }]
                          : [{ value: "backup", label: DataPageTexts.tabBackup },
                             { value: "erase", label: DataPageTexts.tabErase }]
                    selected: root.tab
                    selectAction: function (value) { root.tab = value; }
                }
            }

            DataExportsElsewhere {
                width: parent.width
                visible: !root.desktop && root.tab === "backup"
                learnMoreAction: function () { if (root.navigator) root.navigator.go("/procedures/computer"); }
            }

            DataExportTab {
                width: parent.width
                visible: root.tab === "export" && root.exportController !== null
                controller: root.exportController
                compact: root.compact
            }

            BackupSection {
                width: parent.width
                visible: root.tab === "backup" && root.backupController !== null
                controller: root.backupController
                compact: root.compact
                onImported: root.afterImport()
            }

            EraseSection {
                width: parent.width
                visible: root.tab === "erase" && root.eraseController !== null
                controller: root.eraseController
                compact: root.compact
                onErased: if (root.exportController) root.exportController.reload()
            }
        }
    }
}
