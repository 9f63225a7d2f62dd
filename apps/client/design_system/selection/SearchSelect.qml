import QtQuick
import DesignSystem

// A type-ahead choice over a long list of options: the field filters with
// the accent-free search as the user types, the panel offers at most
// `limit` matches (and, last, an entry to create what was typed), and the
// selection shows under the field as chips or as the caller's rows.
//
// Options are objects { id, label, code, secondary, trailing, section,
// icon, color }; `selected` holds the selected options in order (an id may
// come back up to `maxPerId` times). The control never changes `selected`:
// every change goes to the caller through `edited` (the new list of ids),
// and `createAction(typed)` answers a promise of the created id or null.
Column {
    id: root

    property var selected: []
    property var options: []
    property bool multiple: false
    property int maxPerId: 1
    // Draws one selected entry; it receives `position` and `option`.
    property Component selectedBuilder: null
    property var createAction: null
    property var createLabel: null
    property var suggestions: []
    property string hint
    property string removeLabel
    property string accessibleName
    property int limit: 8
    property bool listOpen: false
    property int highlighted: 0
    property bool alive: true
    readonly property var selectedIds: root.selected.map(o => o.id)
    readonly property string query: field.text.trim()
    readonly property var rows: {
        const list = matcher.matches.map(i => root.options[i]);
        if (matcher.offerCreate) {
            list.push({ id: "", label: root.createLabel ? root.createLabel(root.query) : root.query,
                        icon: AppIcons.add, typed: root.query, isCreate: true });
        }
        return list;
    }
    readonly property alias field: field
    readonly property alias side: side

    signal edited(var ids)

    Component.onDestruction: root.alive = false
    onRowsChanged: root.highlighted = 0

    function count(id) {
        return root.selectedIds.filter(s => s === id).length;
    }
    function add(id) {
        if (root.count(id) >= root.maxPerId) return;
        root.edited(root.multiple ? root.selectedIds.concat([id]) : [id]);
    }
    function removeOne(id) {
        const ids = root.selectedIds.slice();
        const at = ids.lastIndexOf(id);
        if (at < 0) return;
        ids.splice(at, 1);
        root.edited(ids);
    }
    function choose(option, fromChip) {
        if (!fromChip) {
            field.text = "";
            root.listOpen = false;
        }
        if (option.isCreate) {
            Promise.resolve(root.createAction(option.typed)).then(id => {
                if (root.alive && id !== null && id !== undefined) root.add(id);
            }, () => {});
            return;
        }
        root.add(option.id);
    }
    function leave() {
        root.listOpen = false;
        const typed = field.text.trim();
        field.text = "";
        if (typed === "") return;
        const at = matcher.exactLabel(typed);
        if (at >= 0) root.add(root.options[at].id);
    }
    function onKey(event) {
        switch (event.key) {
        case Qt.Key_Down:
        case Qt.Key_Up:
            if (!root.listOpen) {
                root.listOpen = true;
            } else if (root.rows.length > 0) {
                const step = event.key === Qt.Key_Down ? 1 : -1;
                root.highlighted = Math.max(0, Math.min(root.rows.length - 1, root.highlighted + step));
            }
            event.accepted = true;
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (root.listOpen && root.rows.length > 0) {
                event.accepted = true;
                root.choose(root.rows[root.highlighted], false);
            }
            break;
        case Qt.Key_Escape:
            if (root.listOpen) {
                event.accepted = true;
                root.listOpen = false;
            }
            break;
        case Qt.Key_Backspace:
            if (field.text === "" && root.selected.length > 0) {
                event.accepted = true;
                if (!event.isAutoRepeat) root.removeOne(root.selectedIds[root.selectedIds.length - 1]);
            }
            break;
        }
    }

    spacing: 0

    SearchMatcher {
        id: matcher
        options: root.options
        selected: root.selectedIds
        query: root.query
        multiple: root.multiple
        maxPerId: root.maxPerId
        limit: root.limit
        canCreate: root.createAction !== null
    }

    OptionsSide {
        id: side
        field: field
        focusItem: field.input
    }

    AppTextField {
        id: field
        objectName: "searchField"
        width: root.width
        hint: root.hint
        accessibleName: root.accessibleName
        keyHandler: root.onKey
        suffix: Icon {
            width: 26
            text: AppIcons.chevronDown
            size: 18
        }
        Connections {
            target: field.input
            function onTextEdited() { root.listOpen = true; }
            function onActiveFocusChanged() { if (!field.input.activeFocus) root.leave(); }
            // A click on the empty field offers the first options.
            function onReleased() { if (field.text === "") root.listOpen = true; }
        }
    }

    // Under the field: the caller's rows of the selection, then the chips.
    Item {
        visible: builtRows.visible
        width: 1
        height: 8
    }
    Column {
        id: builtRows
        visible: root.selectedBuilder !== null && root.selected.length > 0
        width: root.width
        spacing: 6
        Repeater {
            model: root.selectedBuilder ? root.selected : []
            Loader {
                required property var modelData
                required property int index
                width: builtRows.width
                sourceComponent: root.selectedBuilder
                onLoaded: {
                    item.position = index;
                    item.option = modelData;
                }
            }
        }
    }
    Item {
        visible: chips.chipOptions.length > 0
        width: 1
        height: 8
    }
    Flow {
        id: chips
        objectName: "chips"
        width: root.width
        spacing: 6
        readonly property var chipOptions: {
            if (root.selectedBuilder) return root.suggestions.filter(o => root.count(o.id) < root.maxPerId);
            const suggested = root.suggestions.map(o => o.id);
            const seen = {};
            const own = [];
            for (const o of root.selected) {
                if (suggested.indexOf(o.id) >= 0 || seen[o.id]) continue;
                seen[o.id] = true;
                own.push(o);
            }
            return own.concat(root.suggestions);
        }
        Repeater {
            model: chips.chipOptions
            AppChip {
                required property var modelData
                readonly property bool chosen: !root.selectedBuilder && root.count(modelData.id) > 0
                width: Math.min(implicitWidth, 240)
                label: modelData.label
                swatch: modelData.color || "transparent"
                focusable: false
                selected: chosen
                removeLabel: root.removeLabel
                removeAction: chosen ? function () { root.removeOne(modelData.id); } : null
                onTapped: root.choose(modelData, true)
            }
        }
    }

    // The panel, in the overlay host, on the side the field has room on,
    // placed again after each frame while it shows (the page may move). A
    // press anywhere else closes it and goes on to what is under it.
    Item {
        id: overlay
        parent: Overlays.host
        anchors.fill: parent
        visible: root.listOpen && field.focused && root.rows.length > 0
        z: 20

        function place() {
            if (!overlay.visible || !overlay.parent) return;
            const p = field.mapToItem(overlay, 0, 0);
            const y = side.below ? p.y + field.height + 4 : p.y - panel.height - 4;
            if (panel.x !== p.x) panel.x = p.x;
            if (panel.y !== y) panel.y = y;
        }
        onVisibleChanged: overlay.place()

        Connections {
            target: overlay.visible ? overlay.Window.window : null
            function onFrameSwapped() { overlay.place(); }
        }
        Connections {
            target: side
            function onBelowChanged() { overlay.place(); }
        }

        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                root.listOpen = false;
                mouse.accepted = false;
            }
        }

        SelectOptionsView {
            id: panel
            objectName: "optionsPanel"
            maxWidth: field.width
            options: root.rows
            highlighted: root.highlighted
            onSelected: option => root.choose(option, false)
            onHeightChanged: overlay.place()
        }
    }
}
