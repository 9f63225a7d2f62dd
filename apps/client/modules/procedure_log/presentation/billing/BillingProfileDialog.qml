import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Who bills: specialty, convention sector and the practice options they
// allow. `editor` (a BillingProfileEditor) holds the choice; `finished`
// reports true for "Enregistrer" and false for a cancel or a dismissal.
AppDialog {
    id: root

    property BillingProfileEditor editor: BillingProfileEditor {}
    property bool done: false

    signal finished(bool confirmed)

    function finish(confirmed) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(confirmed);
    }

    title: BillingTexts.profileTitle
    preferredWidth: 460
    scrollable: true
    onDismissed: root.finish(false)

    Column {
        width: parent.width
        spacing: 0

        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: BillingTexts.profileSubtitle
        }
        Item { width: 1; height: 16 }
        LabeledField {
            width: parent.width
            label: BillingTexts.specialtyLabel
            AppSelect {
                objectName: "profileSpecialty"
                width: parent.width
                items: root.editor ? root.editor.specialties : []
                value: root.editor ? root.editor.specialty : undefined
                menuMaxHeight: 320
                accessibleName: BillingTexts.specialtyLabel
                onEdited: value => root.editor.specialty = value
            }
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: BillingTexts.sectorLabel
            AppSelect {
                objectName: "profileSector"
                width: parent.width
                items: root.editor ? root.editor.sectors : []
                value: root.editor && root.editor.sector >= 0 ? root.editor.sector : undefined
                menuMaxHeight: 320
                accessibleName: BillingTexts.sectorLabel
                onEdited: value => root.editor.sector = value
            }
        }
        Item { width: 1; height: 12 }
        LabeledField {
            width: parent.width
            label: BillingTexts.optionLabel
            SegmentedChoice {
                objectName: "profileOption"
                options: root.editor ? root.editor.options : []
                value: root.editor ? root.editor.option : undefined
                label: BillingTexts.optionLabel
                onPicked: value => root.editor.setOption(value === undefined ? null : value)
            }
        }
        Item { visible: hintText.visible; width: 1; height: 6 }
        StyledText {
            id: hintText
            objectName: "profileHint"
            visible: root.editor !== null && root.editor.hint !== ""
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: root.editor ? root.editor.hint : ""
        }
    }

    actions: DialogActions {
        cancelLabel: BillingTexts.cancel
        cancelAction: function () { root.finish(false); }
        confirmLabel: BillingTexts.save
        confirmAction: root.editor && root.editor.canSave ? function () { root.finish(true); } : null
    }
}
