import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The simulation's act search: "Ajouter un acte…" in capitals, and under it,
// while the field has the focus, the nomenclature's acts for the text
// (code, label, "Déjà ajouté" for an act simulated once, the reference
// price). Down and Up move the highlight, Enter or a click picks: the field
// empties and keeps the focus. `model` is the SimulationPanelModel.
Column {
    id: root

    property SimulationPanelModel model: null
    property int highlighted: 0
    readonly property var options: root.model ? root.model.options : []
    readonly property bool listShown: field.input.activeFocus && root.options.length > 0
    property alias field: field

    objectName: "simulationActField"
    spacing: 4

    function refresh() { if (root.model) root.model.search(field.text); }
    function pick(index) {
        const option = root.options[index];
        if (!option) return;
        field.text = "";
        root.refresh();
        if (root.model) root.model.pick(option.code, option.label);
        field.input.forceActiveFocus();
    }

    onOptionsChanged: root.highlighted = 0

    SearchField {
        id: field
        objectName: "simulationActSearch"
        width: root.width
        icon: AppIcons.add
        hint: SimulationTexts.actFieldHint
        accessibleName: SimulationTexts.actFieldHint
        capitalization: "characters"
        keyHandler: function (event) { root.handleKey(event); }
        onEdited: root.refresh()
        onSubmitted: if (root.listShown) root.pick(root.highlighted)
    }
    Connections {
        target: field.input
        function onActiveFocusChanged() { if (field.input.activeFocus) root.refresh(); }
    }
    function handleKey(event) {
        if (!root.listShown) return;
        if (event.key === Qt.Key_Down) {
            root.highlighted = Math.min(root.options.length - 1, root.highlighted + 1);
            event.accepted = true;
        } else if (event.key === Qt.Key_Up) {
            root.highlighted = Math.max(0, root.highlighted - 1);
            event.accepted = true;
        }
    }
    Rectangle {
        objectName: "simulationActOptions"
        visible: root.listShown
        width: root.width
        height: visible ? optionsColumn.implicitHeight + 2 : 0
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border
        radius: 2
        Column {
            id: optionsColumn
            x: 1
            y: 1
            width: parent.width - 2
            Repeater {
                model: root.listShown ? root.options : []
                ListRow {
                    required property var modelData
                    required property int index
                    objectName: "simulationActOption"
                    width: optionsColumn.width
                    dense: true
                    focusable: false
                    code: modelData.code
                    title: modelData.label
                    subtitle: modelData.note
                    selected: index === root.highlighted
                    tapAction: function () { root.pick(index); }
                    trailing: StyledText {
                        visible: modelData.price !== ""
                        textStyle: AppTypography.numeric
                        pixelSize: 13
                        text: modelData.price
                    }
                }
            }
        }
    }
}
