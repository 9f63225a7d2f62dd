import QtQuick
import DesignSystem

// A calendar day typed through the "dd/MM/yyyy" mask, or picked in the
// calendar that the suffix button opens (the button stays out of Tab).
ValueField {
    id: root

    property alias date: root.value
    property string pickerLabel: DesignTexts.pickInCalendar
    // Opens the calendar on the caller's day (today when none); a picked
    // day is shown and reported even when it is the same day.
    property var pickerAction: function () { picker.openAt(root.value ? root.value : null); }

    kind: ValueInputModel.Date
    hint: DesignTexts.dateHint
    invalidMessage: DesignTexts.invalidDate

    suffix: AppIconButton {
        size: 30
        icon: AppIcons.calendar
        label: root.pickerLabel
        focusable: false
        action: root.pickerAction
    }

    DatePickerDialog {
        id: picker
        objectName: "datePicker"
        onPicked: date => root.model.pick(date)
    }
}
