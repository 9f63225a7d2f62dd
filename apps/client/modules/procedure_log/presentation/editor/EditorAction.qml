pragma Singleton
import QtQml

// The actions of the editor's header menu. The same values as the
// C++ enumeration of that name (the Quick Tests compare them).
QtObject {
    readonly property int duplicate: 0
    readonly property int saveAsTemplate: 1
    readonly property int remove: 2
}
