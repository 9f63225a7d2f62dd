import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The export tab: the period, the format, the workbook's sections, the
// comparison, and the footer with the summary and "Exporter".
Column {
    id: root

    property ExportController controller
    property bool compact: false

    spacing: 16

    Connections {
        target: root.controller
        function onExportFinished(message) { if (message !== "") AppSnackBar.show(message, "", null); }
    }

    AppCard {
        width: root.width
        title: DataPageTexts.periodCard
        Column {
            width: parent.width
            spacing: 12
            SegmentedChoice {
                width: parent.width
                label: DataPageTexts.periodCard
                options: root.controller ? root.controller.presets : []
                value: root.controller && root.controller.preset >= 0 ? root.controller.preset : undefined
                onPicked: value => { if (value !== undefined && value !== null) root.controller.choosePreset(value); }
            }
            Flow {
                width: parent.width
                spacing: 12
                DateInput {
                    objectName: "exportStart"
                    accessibleName: PeriodPickerTexts.startLabel
                    width: root.compact ? parent.width : (parent.width - 12) / 2
                    date: root.controller ? root.controller.startDate : null
                    onEdited: value => root.controller.chooseStart(value ? value : new Date(NaN))
                }
                DateInput {
                    objectName: "exportEnd"
                    accessibleName: PeriodPickerTexts.endLabel
                    width: root.compact ? parent.width : (parent.width - 12) / 2
                    date: root.controller ? root.controller.endDate : null
                    onEdited: value => root.controller.chooseEnd(value ? value : new Date(NaN))
                }
            }
        }
    }

    AppCard {
        width: root.width
        title: DataPageTexts.formatCard
        Column {
            width: parent.width
            spacing: 10
            SegmentedChoice {
                objectName: "exportKind"
                width: parent.width
                label: DataPageTexts.formatCard
                options: [{ value: 0, label: DataPageTexts.kindExcel },
                          { value: 1, label: DataPageTexts.kindCsv },
                          { value: 2, label: DataPageTexts.kindPdf }]
                value: root.controller ? root.controller.kind : 0
                onPicked: value => { if (value !== undefined && value !== null) root.controller.chooseKind(value); }
            }
            StyledText {
                width: parent.width
                textStyle: AppTypography.caption
                color: AppPalette.textSecondary
                wrapMode: Text.Wrap
                text: root.controller ? root.controller.kindDescription : ""
            }
        }
    }

    AppCard {
        width: root.width
        visible: root.controller !== null && root.controller.kind === 0
        title: DataPageTexts.contentCard
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: [{ section: 0, title: DataPageTexts.sectionJournal, hint: DataPageTexts.sectionJournalHint },
                        { section: 1, title: DataPageTexts.sectionActs, hint: DataPageTexts.sectionActsHint },
                        { section: 2, title: DataPageTexts.sectionStatistics, hint: DataPageTexts.sectionStatisticsHint }]
                AppCheckboxTile {
                    required property var modelData
                    width: parent.width
                    title: modelData.title
                    hint: modelData.hint
                    value: root.controller !== null
                           && [root.controller.journalSelected, root.controller.actsSelected,
                               root.controller.statisticsSelected][modelData.section]
                    onToggled: root.controller.toggle(modelData.section)
                }
            }
            InlineNotice {
                width: parent.width
                visible: root.controller !== null && root.controller.sectionsMissing
                tone: "danger"
                text: DataPageTexts.sectionsMissing
            }
        }
    }

    AppCard {
        width: root.width
        visible: root.controller !== null && root.controller.includesStatistics
        title: DataPageTexts.comparisonCard
        SegmentedChoice {
            width: parent.width
            label: DataPageTexts.comparisonCard
            options: [{ value: 0, label: DataPageTexts.comparisonNone },
                      { value: 1, label: DataPageTexts.comparisonPreviousPeriod },
                      { value: 2, label: DataPageTexts.comparisonPreviousYear }]
            value: root.controller ? root.controller.comparison : 0
            onPicked: value => { if (value !== undefined && value !== null) root.controller.chooseComparison(value); }
        }
    }

    Column {
        width: root.width
        spacing: 12
        InlineNotice {
            width: parent.width
            visible: root.controller !== null && root.controller.containsPatientData
            tone: "warning"
            text: DataPageTexts.patientDataWarning
        }
        Flow {
            width: parent.width
            spacing: 12
            StyledText {
                objectName: "exportSummary"
                width: root.compact ? parent.width : parent.width - exportButton.width - 12
                textStyle: AppTypography.body
                wrapMode: Text.Wrap
                text: root.controller ? root.controller.summary : ""
            }
            AppButton {
                id: exportButton
                objectName: "exportButton"
                label: DataPageTexts.exportAction
                expand: root.compact
                width: root.compact ? parent.width : implicitWidth
                busy: root.controller !== null && root.controller.exporting
                action: root.controller && root.controller.canExport ? function () { root.controller.runExport(); } : null
            }
        }
    }
}
