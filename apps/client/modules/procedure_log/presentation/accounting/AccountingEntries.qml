import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog

// The detailed ledger: one line per group and per procedure, built only
// as it scrolls into view; a table from the columns' minimum width, else
// cards.
ListView {
    id: root

    property AccountingEntriesModel entries
    readonly property bool table: !!root.entries && root.width >= root.entries.minWidth

    clip: true
    model: root.entries
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    spacing: root.table ? 0 : 8

    header: LedgerRow {
        visible: root.table
        height: root.table ? 36 : 0
        width: root.width
        header: true
        columns: root.entries ? root.entries.columns : []
        cells: root.entries ? root.entries.columns.map(c => c.label) : []
    }

    delegate: Loader {
        id: line
        required property string kind
        required property string label
        required property string detail
        required property var amounts
        required property var pairs
        required property string total
        required property bool incomplete
        required property bool unpriced
        width: root.width
        sourceComponent: root.table ? (kind === "group" ? groupLine : procedureLine)
                                    : (kind === "group" ? groupTitle : procedureCard)

        Component {
            id: groupLine
            LedgerRow {
                width: root.width
                color: AppPalette.surfaceMuted
                columns: root.entries.groupColumns
                cells: [line.label + "  " + line.detail].concat(line.amounts)
                strong: true
            }
        }
        Component {
            id: procedureLine
            LedgerRow {
                width: root.width
                columns: root.entries.columns
                cells: [line.detail, line.label].concat(line.amounts)
                trailing: flags
            }
        }
        Component {
            id: groupTitle
            Row {
                spacing: 8
                topPadding: 8
                StyledText { textStyle: AppTypography.bodyStrong; text: line.label }
                StyledText { textStyle: AppTypography.caption; text: line.detail }
            }
        }
        Component {
            id: procedureCard
            Rectangle {
                width: root.width
                height: cardColumn.height + 24
                color: AppPalette.surface
                border.width: ZoomScale.hairline
                border.color: AppPalette.border
                radius: 2
                Column {
                    id: cardColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(date.height, totalText.height)
                        Row {
                            spacing: 4
                            StyledText { id: date; textStyle: AppTypography.caption; text: line.detail }
                            Loader { sourceComponent: flags }
                        }
                        StyledText {
                            id: totalText
                            anchors.right: parent.right
                            textStyle: AppTypography.numeric
                            weight: 600
                            text: line.total
                        }
                    }
                    StyledText { width: parent.width; textStyle: AppTypography.bodyStrong; elide: Text.ElideRight; text: line.label }
                    Flow {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: line.pairs
                            delegate: Row {
                                required property ledgerPair modelData
                                spacing: 4
                                StyledText { textStyle: AppTypography.caption; text: modelData.label }
                                StyledText {
                                    textStyle: AppTypography.numeric
                                    color: modelData.muted ? AppPalette.textMuted : AppPalette.text
                                    text: modelData.value
                                }
                            }
                        }
                    }
                }
            }
        }
        Component {
            id: flags
            Row {
                spacing: 4
                Icon {
                    visible: line.incomplete
                    size: 15
                    color: AppPalette.warning
                    text: AppIcons.warning
                    Accessible.ignored: false
                    Accessible.name: AccountingTexts.codingMissing
                }
                Icon {
                    visible: line.unpriced
                    size: 15
                    color: AppPalette.warning
                    text: AppIcons.info
                    Accessible.ignored: false
                    Accessible.name: AccountingTexts.tariffUnknown
                }
            }
        }
    }
}
