pragma Singleton
import QtQml

// The keyboard order of the editor's fields, for `EditorTabStop.stop`. The same values as the
// C++ enumeration of that name (the Quick Tests compare them).
QtObject {
    readonly property int lastName: 0
    readonly property int firstName: 1
    readonly property int birthDate: 2
    readonly property int sex: 3
    readonly property int tags: 4
    readonly property int surgeryDate: 5
    readonly property int duration: 6
    readonly property int pathologies: 7
    readonly property int side: 8
    readonly property int surgeryTypes: 9
    readonly property int laboratory: 10
    readonly property int notes: 11
    readonly property int adverseEvent: 12
    readonly property int adverseEventType: 13
    readonly property int adverseEventSeverity: 14
    readonly property int adverseEventDescription: 15
    readonly property int codification: 16
    readonly property int actCoding: 17
    readonly property int overFee: 18
    readonly property int beneficiary: 19
    readonly property int emergency: 20
    readonly property int overFeeReason: 21
    readonly property int estimateGiven: 22
    readonly property int payments: 23
    readonly property int postOpOutcome: 24
    readonly property int followUpNotes: 25
    readonly property int satisfaction: 26
}
