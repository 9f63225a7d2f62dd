import QtQuick
import DesignSystem

// A date input with its calendar open on the caller's day.
Item {
    id: page

    property var day: new Date(2024, 2, 12)

    Timer {
        running: true
        interval: 0
        onTriggered: input.pickerAction()
    }

    LabeledField {
        width: 240
        label: "Date de l’intervention"
        DateInput {
            id: input
            date: page.day
            accessibleName: "Date de l’intervention"
            onEdited: value => page.day = value
        }
    }
}
