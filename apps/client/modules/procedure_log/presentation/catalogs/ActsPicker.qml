import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The field with which the user adds CCAM acts to a list: as they type it
// offers their own acts, the nomenclature's and a custom code; under it
// up to five used acts as one-tap chips. Everything it decides lives in
// `model` (an ActsPickerModel the owner holds); the custom code opens the
// value dialog "Nouvel acte".
Column {
    id: root

    property ActsPickerModel model: null
    property string accessibleName
    property bool listOpen: false
    property int highlighted: 0
    readonly property var rows: root.model ? root.model.options : []
    readonly property alias field: field

    spacing: 0
    onRowsChanged: root.highlighted = 0

    function choose(index) {
        root.listOpen = false;
        if (root.model) root.model.pick(index);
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
                root.choose(root.highlighted);
            }
            break;
        case Qt.Key_Escape:
            if (root.listOpen) {
                event.accepted = true;
                root.listOpen = false;
            }
            break;
        case Qt.Key_Backspace:
            if (root.model && root.model.backspace()) event.accepted = true;
            break;
        }
    }

    Connections {
        target: root.model
        function onQueryChanged() {
            if (field.text !== root.model.query) field.text = root.model.query;
        }
        function onCustomActRequested(code, label) {
            CatalogDialogs.showCatalogItemDialog(label, CatalogTexts.newAct, true, code, undefined)
                .then(draft => {
                    if (draft && root.model) root.model.saveCustomAct(draft.label, draft.code || "");
                });
        }
        function onFocusRequested() { field.input.forceActiveFocus(); }
    }

    OptionsSide {
        id: side
        field: field
        focusItem: field.input
    }

    AppTextField {
        id: field
        objectName: "actsQuery"
        width: root.width
        hint: CatalogTexts.searchActsHint
        leadingIcon: AppIcons.search
        accessibleName: root.accessibleName !== "" ? root.accessibleName : CatalogTexts.searchActsHint
        keyHandler: root.onKey
        input.inputMethodHints: Qt.ImhPreferUppercase
        Connections {
            target: field.input
            function onTextEdited() {
                root.listOpen = true;
                if (root.model) root.model.query = field.text;
            }
            function onActiveFocusChanged() {
                if (root.model) root.model.focused = field.input.activeFocus;
                if (!field.input.activeFocus) root.listOpen = false;
            }
            function onReleased() { root.listOpen = true; }
        }
    }

    Item {
        visible: chips.visible
        width: 1
        height: 8
    }
    Flow {
        id: chips
        objectName: "actSuggestions"
        visible: root.model !== null && root.model.suggestions.length > 0
        width: root.width
        spacing: 6
        Repeater {
            model: root.model ? root.model.suggestions : []
            AppChip {
                id: chip
                required property actPickerSuggestion modelData
                required property int index
                width: Math.min(implicitWidth, 260)
                label: chip.modelData.label
                icon: AppIcons.add
                focusable: false
                onTapped: root.model.pickSuggestion(chip.index)
                HoverHandler { id: chipHover }
                AppToolTip {
                    target: chip
                    text: chip.modelData.tooltip
                    hovered: chipHover.hovered
                }
            }
        }
    }

    // The options, in the overlay host, on the side the field has room on.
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
            objectName: "actOptions"
            maxWidth: field.width
            options: root.rows.map(o => o.source !== "custom" ? o : {
                id: o.id, label: o.label, code: o.code, secondary: o.secondary, trailing: o.trailing,
                section: o.section, source: o.source, typed: o.typed, icon: AppIcons.add
            })
            highlighted: root.highlighted
            onSelected: option => root.choose(root.rows.findIndex(o => o.id === option.id && o.source === option.source))
            onHeightChanged: overlay.place()
        }
    }
}
