import QtQuick
import QtQuick.Templates as T
import DesignSystem
import OrvaneProcedureLog

// A thin scroll bar for the journal table, shown while it is needed.
T.ScrollBar {
    id: root

    implicitWidth: root.orientation === Qt.Vertical ? 8 : 0
    implicitHeight: root.orientation === Qt.Horizontal ? 8 : 0
    padding: 1
    policy: root.size < 1 ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
    visible: root.size < 1

    contentItem: Rectangle {
        radius: 3
        color: root.pressed ? AppPalette.textMuted : AppPalette.borderStrong
        opacity: root.active || root.hovered ? 1 : 0.6
    }
}
