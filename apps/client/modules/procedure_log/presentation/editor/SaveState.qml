pragma Singleton
import QtQml

// Where the automatic save stands. The same values as the
// C++ enumeration of that name (the Quick Tests compare them).
QtObject {
    readonly property int idle: 0
    readonly property int saving: 1
    readonly property int saved: 2
    readonly property int failed: 3
}
