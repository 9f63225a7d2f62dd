import QtQuick
import DesignSystem

// A page whose screen is not part of the application yet.
Rectangle {
    color: AppPalette.canvas
}
