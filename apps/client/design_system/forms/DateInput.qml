import QtQuick
import DesignSystem

// A calendar day typed through the "dd/MM/yyyy" mask, or picked in the
// calendar that the suffix button opens (the button stays out of Tab).
ValueField {
    id: root

    property alias date: root.value
    property string pickerLabel: "Choisir dans le calendrier"
    property var pickerAction: null

    kind: ValueInputModel.Date
    hint: "JJ/MM/AAAA"
    invalidMessage: "Date non valide."

    suffix: AppIconButton {
        size: 30
        icon: AppIcons.calendar
        label: root.pickerLabel
        focusable: false
        action: root.pickerAction
    }
}
