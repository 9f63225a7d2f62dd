import QtQuick
import OrvaneProcedureLog

// Cards in rows of `columns` equal cells, 12 px apart; a short last row
// keeps the width of the rows above. With `equalHeight` the cards of a row
// take the height of its tallest one.
Item {
    id: root

    property int columns: 1
    property bool equalHeight: false
    property var cards: []
    // Made with the properties `card` and `cellWidth`.
    property Component delegate
    readonly property real cellWidth: (root.width - 12 * (Math.max(1, root.columns) - 1)) / Math.max(1, root.columns)
    readonly property int rowCount: Math.ceil(root.cards.length / Math.max(1, root.columns))

    implicitHeight: rows.height
    height: implicitHeight

    Column {
        id: rows

        width: root.width
        spacing: 12

        Repeater {
            model: root.rowCount

            Row {
                id: row

                required property int index
                readonly property var rowCards: root.cards.slice(index * root.columns, (index + 1) * root.columns)
                spacing: 12
                height: childrenRect.height

                Repeater {
                    id: cells
                    model: row.rowCards

                    Loader {
                        id: cell

                        required property var modelData

                        width: root.cellWidth
                        height: item ? (root.equalHeight ? row.maxHeight() : item.implicitHeight) : 0
                        sourceComponent: root.delegate
                        onLoaded: {
                            item.width = Qt.binding(function () { return cell.width; });
                            if (root.equalHeight) item.height = Qt.binding(function () { return cell.height; });
                            item.card = cell.modelData;
                        }
                        onModelDataChanged: if (item) item.card = cell.modelData
                    }
                }

                function maxHeight() {
                    let h = 0;
                    for (let i = 0; i < cells.count; ++i) {
                        const cell = cells.itemAt(i);
                        if (cell && cell.item) h = Math.max(h, cell.item.implicitHeight);
                    }
                    return h;
                }
            }
        }
    }
}
