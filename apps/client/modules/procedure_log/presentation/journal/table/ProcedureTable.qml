import QtQuick
import QtQuick.Templates as T
import DesignSystem
import OrvaneProcedureLog

// The wide form of the journal: inside a sideways Flickable exactly as
// wide as the resolved columns, the header (which scrolls sideways only)
// and a ListView of fixed-height rows that makes only the rows in view. A
// handle's drag previews a width here and commits it once through the
// columns controller; the keys move the selection and open a row.
FocusScope {
    id: root

    required property JournalController controller
    required property JournalColumnsController columnsController
    required property JournalRowsModel rowsModel

    property string previewKey: ""
    property real previewWidth: -1
    // Laid out again for a new layout: its shown columns and their stored
    // widths are inputs.
    readonly property journalColumnsLayout resolved: root.layOut(
        root.columnsController.shownColumns, root.columnsController.shownWidths, root.width,
        root.previewKey, root.previewWidth)
    readonly property alias list: rows

    activeFocusOnTab: true

    function layOut(shown, widths, width, previewKey, previewWidth) {
        return root.columnsController.resolve(Math.max(0, width), previewKey, previewWidth);
    }
    function preview(key, width) {
        root.previewKey = key;
        root.previewWidth = Math.max(60, Math.min(600, Math.round(width)));
    }
    function commit() {
        if (root.previewKey === "") return;
        const key = root.previewKey;
        const width = root.previewWidth;
        root.previewKey = "";
        root.previewWidth = -1;
        root.columnsController.resizeColumn(key, width);
    }
    function resizeTo(key, width) {
        root.columnsController.resizeColumn(key, Math.max(60, Math.min(600, Math.round(width))));
    }
    function autoWidth(key) {
        root.previewKey = "";
        root.previewWidth = -1;
        root.columnsController.autoWidthColumn(key);
    }
    function move(step) {
        const index = root.controller.selection.moveSelectionBy(step);
        if (index >= 0) root.bringIntoView(index);
    }
    // Jumps so that the row is in view, without animation.
    function bringIntoView(index) {
        if (rows.height <= 0) return;
        const top = index * AppDensity.rowHeight;
        if (top < rows.contentY) rows.contentY = top;
        else if (top + AppDensity.rowHeight > rows.contentY + rows.height)
            rows.contentY = top + AppDensity.rowHeight - rows.height;
    }

    Connections {
        target: root.columnsController
        // A previewed column that was hidden meanwhile drops its preview.
        function onShownColumnsChanged() {
            if (root.previewKey !== "" && root.columnsController.shownColumns.indexOf(root.previewKey) < 0) {
                root.previewKey = "";
                root.previewWidth = -1;
            }
        }
    }

    Keys.onPressed: (event) => {
        const count = root.controller.listing.rowCount;
        switch (event.key) {
        case Qt.Key_Down: root.move(1); break;
        case Qt.Key_Up: root.move(-1); break;
        case Qt.Key_PageDown: root.move(10); break;
        case Qt.Key_PageUp: root.move(-10); break;
        case Qt.Key_Home: root.move(-count); break;
        case Qt.Key_End: root.move(count); break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            const selected = root.controller.selection.selectedId;
            if (selected.length === 0) return;
            root.controller.editors.openProcedure(selected);
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    Flickable {
        id: sideways
        anchors.fill: parent
        contentWidth: root.resolved.total
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        T.ScrollBar.horizontal: JournalScrollBar {}

        JournalTableHeader {
            id: header
            width: root.resolved.total
            columns: root.resolved.columns
            controller: root.controller
            table: root
        }

        ListView {
            id: rows
            objectName: "journalRows"
            y: header.height
            width: root.resolved.total
            height: sideways.height - header.height
            clip: true
            model: root.rowsModel
            reuseItems: true
            cacheBuffer: AppDensity.rowHeight * 6
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            T.ScrollBar.vertical: JournalScrollBar {}
            delegate: JournalTableRow {
                width: rows.width
                columns: root.resolved.columns
                selection: root.controller.selection
                editors: root.controller.editors
                table: root
            }
        }
    }
}
