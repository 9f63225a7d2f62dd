import QtQuick
import DesignSystem

// A duration in whole minutes ("1 h 30", "90", "1:30").
ValueField {
    id: root

    property alias minutes: root.value

    kind: ValueInputModel.Duration
    hint: "ex.\u00a01\u00a0h\u00a030"
    invalidMessage: "Durée non valide. Indiquez entre 1\u00a0min et 24\u00a0h."
}
