pragma Singleton
import QtQml

// The catalog kinds. The same values as the
// C++ enumeration of that name (the Quick Tests compare them).
QtObject {
    readonly property int pathology: 0
    readonly property int surgeryType: 1
    readonly property int laboratory: 2
    readonly property int codification: 3
    readonly property int tag: 4
    readonly property int adverseEventType: 5
}
