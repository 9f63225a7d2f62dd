import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The value dialog of a catalog entry (every kind but surgery types): a
// code for acts, the label, a colour for tags. It checks nothing; its
// caller saves what it gives and shows the core's refusal. `finished`
// gives the CatalogDrafts map, or null when cancelled or dismissed.
AppDialog {
    id: root

    property string label
    property bool showCode: false
    property string code
    // A tag colour's wire index; -1 shows no colour picker.
    property int color: -1
    property bool done: false
    readonly property var colorOptions: {
        return CatalogTexts.tagColorNames.map((name, i) => ({ value: i, color: TagColorPalette.tagColor(i), label: name }));
    }

    signal finished(var result)

    function finish(result) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(result);
    }
    function save() {
        root.finish(CatalogDrafts.draft(labelField.text, codeField.text, root.showCode, root.color));
    }

    preferredWidth: 400
    onDismissed: root.finish(null)

    Column {
        width: parent.width
        spacing: 16

        LabeledField {
            visible: root.showCode
            width: parent.width
            label: CatalogTexts.codeLabel
            AppTextField {
                id: codeField
                objectName: "catalogCode"
                width: parent.width
                text: root.code
                accessibleName: CatalogTexts.codeLabel
                input.inputMethodHints: Qt.ImhPreferUppercase
                onAccepted: root.save()
            }
        }
        LabeledField {
            width: parent.width
            label: CatalogTexts.labelLabel
            AppTextField {
                id: labelField
                objectName: "catalogLabel"
                width: parent.width
                text: root.label
                accessibleName: CatalogTexts.labelLabel
                onAccepted: root.save()
            }
        }
        LabeledField {
            visible: root.color >= 0
            width: parent.width
            label: CatalogTexts.colorLabel
            SwatchPicker {
                objectName: "catalogColor"
                width: parent.width
                label: CatalogTexts.colorLabel
                options: root.colorOptions
                value: root.color
                onPicked: value => root.color = value
            }
        }
    }

    actions: DialogActions {
        cancelLabel: CatalogTexts.cancel
        cancelAction: function () { root.finish(null); }
        confirmLabel: CatalogTexts.save
        confirmAction: function () { root.save(); }
    }

    onOpenedChanged: if (root.opened) {
        if (root.showCode && root.code === "") codeField.input.forceActiveFocus(Qt.PopupFocusReason);
        else labelField.input.forceActiveFocus(Qt.PopupFocusReason);
    }
}
