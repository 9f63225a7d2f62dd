pragma Singleton
import QtQml

// The fields of a procedure, by their index in the editor controller's `values`. The same values as the
// C++ enumeration of that name (the Quick Tests compare them).
QtObject {
    readonly property int surgeryDate: 0
    readonly property int lastName: 1
    readonly property int firstName: 2
    readonly property int birthDate: 3
    readonly property int sex: 4
    readonly property int tags: 5
    readonly property int pathologies: 6
    readonly property int laterality: 7
    readonly property int surgeryTypes: 8
    readonly property int laboratory: 9
    readonly property int duration: 10
    readonly property int notes: 11
    readonly property int acts: 12
    readonly property int overFee: 13
    readonly property int beneficiary: 14
    readonly property int emergency: 15
    readonly property int overFeeReason: 16
    readonly property int estimateGiven: 17
    readonly property int dismissedSuggestions: 18
    readonly property int payments: 19
    readonly property int settled: 20
    readonly property int adverseEvent: 21
    readonly property int adverseEventType: 22
    readonly property int adverseEventSeverity: 23
    readonly property int adverseEventDescription: 24
    readonly property int postOpOutcome: 25
    readonly property int followUpNotes: 26
    readonly property int satisfaction: 27
    readonly property int dismissedAttention: 28
}
