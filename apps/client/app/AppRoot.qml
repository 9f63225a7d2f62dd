import QtQuick
import DesignSystem

// The running application's root.
Rectangle {
    color: AppPalette.canvas
}
