import QtQuick
import DesignSystem

// The caption of a group of sidebar entries: small capitals in the muted
// text colour, read as a heading.
Item {
    id: root

    property string label

    implicitWidth: caps.implicitWidth + 20
    implicitHeight: caps.implicitHeight + 26
    Accessible.role: Accessible.Heading
    Accessible.name: root.label

    CapsText {
        id: caps
        x: 10
        y: 20
        width: root.width - 20
        color: AppPalette.textMuted
        letterSpacing: 0.88
        text: root.label
        Accessible.ignored: true
    }
}
