import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Nouveau modèle": one field prefilled with the suggested name and
// focused; Enter or "Enregistrer" gives the typed name (unchecked: the
// core refuses an empty one), "Annuler" or a dismissal gives nothing.
AppDialog {
    id: root

    property string suggestion
    signal chosen(string name)

    title: JournalTexts.templateDialogTitle
    preferredWidth: 400

    function present(name) {
        root.suggestion = name;
        field.text = name;
        root.open();
        field.input.forceActiveFocus();
    }
    function finish() {
        const name = field.text;
        root.close();
        root.chosen(name);
    }

    AppTextField {
        id: field
        width: parent ? parent.width : 360
        floatingLabel: JournalTexts.templateNameLabel
        accessibleName: JournalTexts.templateNameLabel
        onAccepted: root.finish()
    }

    actions: DialogActions {
        cancelLabel: JournalTexts.cancel
        cancelAction: () => root.close()
        confirmLabel: JournalTexts.save
        confirmAction: () => root.finish()
    }
}
