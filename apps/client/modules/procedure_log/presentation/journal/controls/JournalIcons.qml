pragma Singleton
import QtQuick

// The glyphs of the icon font the journal uses beyond the design system's.
QtObject {
    readonly property string filter: "\ue152"
    readonly property string columns: "\ue8ec"
    readonly property string grip: "\ue945"
    readonly property string duplicate: "\ue14d"
    readonly property string ascending: "\ue5d8"
    readonly property string descending: "\ue5db"
    readonly property string remove: "\ue872"
    readonly property string add: "\ue145"
    readonly property string templates: "\ue873"
    readonly property string autoWidth: "\uf053"
    readonly property string warning: "\ue002"
    readonly property string danger: "\ue000"
    readonly property string chevron: "\ue5cf"
    readonly property string empty: "\ue873"
}
