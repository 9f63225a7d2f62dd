import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The recap by period: a table from the columns' minimum width, else one
// card per group.
Column {
    id: root

    property accountingRecap recap
    readonly property bool table: root.width >= root.recap.minWidth

    spacing: root.table ? 0 : 12

    LedgerRow {
        visible: root.table
        width: root.width
        header: true
        columns: root.recap.columns
        cells: root.recap.columns.map(c => c.label)
    }
    Repeater {
        model: root.table ? root.recap.rows : []
        delegate: LedgerRow {
            required property recapRow modelData
            width: root.width
            columns: root.recap.columns
            cells: modelData.cells
            strong: modelData.total
            color: modelData.total ? AppPalette.surfaceMuted : AppPalette.surface
        }
    }
    Repeater {
        model: root.table ? [] : root.recap.cards
        delegate: AppCard {
            required property recapPeriodCard modelData
            width: root.width
            density: "dense"
            title: modelData.title
            subtitle: modelData.subtitle
            TotalsPanel {
                width: parent.width
                lines: modelData.lines
            }
        }
    }
}
