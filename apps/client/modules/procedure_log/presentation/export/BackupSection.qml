import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The backup tab: a backup written where the user says (encrypted, or a
// workbook after a confirmation), and a backup file imported.
Column {
    id: root

    property BackupController controller
    property bool compact: false

    signal imported()

    spacing: 16

    Connections {
        target: root.controller
        function onMessage(text) { AppSnackBar.show(text, "", null); }
        function onPasswordRequested() { unlockDialog.start(); }
        function onPasswordRejected() { unlockDialog.rejected(); }
        function onPasswordDialogDone() { unlockDialog.close(); }
        function onImported(lines) {
            root.imported();
            if (root.visible) reportDialog.show(DataPageTexts.importReportTitle, lines.map(t => ({ text: t, detail: "" })));
        }
    }

    StyledText {
        width: root.width
        textStyle: AppTypography.heading
        text: DataPageTexts.backupTitle
        Accessible.role: Accessible.Heading
    }
    StyledText {
        width: root.width
        textStyle: AppTypography.caption
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: DataPageTexts.backupCaption
    }

    AppCard {
        width: root.width
        title: DataPageTexts.createCard
        Column {
            width: parent.width
            spacing: 12
            SegmentedChoice {
                objectName: "backupFormat"
                width: parent.width
                label: DataPageTexts.backupFormatLabel
                options: [{ value: 0, label: DataPageTexts.formatEncrypted },
                          { value: 1, label: DataPageTexts.formatExcel }]
                value: root.controller ? root.controller.format : 0
                onPicked: value => { if (value !== undefined && value !== null) root.controller.chooseFormat(value); }
            }
            StyledText {
                width: parent.width
                textStyle: AppTypography.caption
                color: AppPalette.textSecondary
                wrapMode: Text.Wrap
                text: root.controller ? root.controller.formatCaption : ""
            }
            InlineNotice {
                width: parent.width
                visible: root.controller !== null && root.controller.format === 1
                tone: "warning"
                text: DataPageTexts.excelWarning
            }
            Item {
                width: parent.width
                height: createButton.height
                AppButton {
                    id: createButton
                    objectName: "createBackup"
                    anchors.right: parent.right
                    width: root.compact ? parent.width : implicitWidth
                    expand: root.compact
                    label: DataPageTexts.createBackup
                    busy: root.controller !== null && root.controller.creating
                    action: root.controller && !root.controller.importing
                            ? function () {
                                if (root.controller.format === 1) plaintextDialog.open();
                                else newPasswordDialog.start();
                            }
                            : null
                }
            }
        }
    }

    AppCard {
        width: root.width
        title: DataPageTexts.importCard
        Column {
            width: parent.width
            spacing: 12
            StyledText {
                width: parent.width
                textStyle: AppTypography.caption
                color: AppPalette.textSecondary
                wrapMode: Text.Wrap
                text: DataPageTexts.importCaption
            }
            Item {
                width: parent.width
                height: importButton.height
                AppButton {
                    id: importButton
                    objectName: "importBackup"
                    anchors.right: parent.right
                    width: root.compact ? parent.width : implicitWidth
                    expand: root.compact
                    variant: "secondary"
                    label: DataPageTexts.importBackup
                    busy: root.controller !== null && root.controller.importing
                    action: root.controller && !root.controller.creating
                            ? function () { root.controller.startImport(); } : null
                }
            }
        }
    }

    BackupPlaintextDialog {
        id: plaintextDialog
        onAnswered: confirmed => { if (confirmed) root.controller.createWorkbook(); }
    }
    BackupNewPasswordDialog {
        id: newPasswordDialog
        controller: root.controller
        onChosen: password => root.controller.createEncrypted(password)
    }
    BackupUnlockDialog {
        id: unlockDialog
        controller: root.controller
    }
    DataReportDialog {
        id: reportDialog
    }
}
