import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A modifier of an act: its letter in a small framed square, its label,
// and its effect on the price at the right.
Item {
    id: root

    property string letter
    property string label
    property string effect

    objectName: "modifierRow"
    implicitHeight: Math.max(square.height, labelText.height)

    Rectangle {
        id: square
        width: 24
        height: 24
        radius: 2
        color: "transparent"
        border.width: ZoomScale.hairline
        border.color: AppPalette.borderStrong
        StyledText {
            anchors.centerIn: parent
            textStyle: AppTypography.code
            weight: 600
            text: root.letter
        }
    }
    StyledText {
        id: labelText
        x: square.width + 10
        width: root.width - x - effectText.width - 12
        // One line beside the square's middle; a longer label starts at its
        // top and the row grows downwards with it.
        y: Math.max(0, (square.height - height) / 2)
        textStyle: AppTypography.dense
        wrapMode: Text.Wrap
        text: root.label
    }
    StyledText {
        id: effectText
        objectName: "modifierEffect"
        anchors.right: parent.right
        anchors.verticalCenter: square.verticalCenter
        textStyle: AppTypography.numeric
        text: root.effect
    }
}
