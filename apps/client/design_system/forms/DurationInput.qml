import QtQuick
import DesignSystem

// A duration in whole minutes ("1 h 30", "90", "1:30").
ValueField {
    id: root

    property alias minutes: root.value

    kind: ValueInputModel.Duration
    hint: DesignTexts.durationHint
    invalidMessage: DesignTexts.invalidDuration
}
