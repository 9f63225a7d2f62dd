import QtQuick
import DesignSystem

// A horizontal rule between menu entries, 4 pixels above and below.
Item {
    implicitHeight: 9
    implicitWidth: 1
    Accessible.ignored: true

    Rectangle {
        y: 4
        width: parent.width
        height: ZoomScale.hairline
        color: AppPalette.border
    }
}
