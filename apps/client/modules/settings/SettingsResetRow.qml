import QtQuick
import DesignSystem

// One irreversible operation of the reset card: icon, title, description
// and its danger button.
Row {
    id: root

    property string icon
    property string title
    property string description
    property string buttonName
    property string buttonLabel
    property var action: null

    spacing: 12

    Icon {
        size: 20
        text: root.icon
    }
    Column {
        width: root.width - 32
        spacing: 4
        StyledText {
            width: parent.width
            textStyle: AppTypography.bodyStrong
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            maximumLineCount: 12
            text: root.title
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            maximumLineCount: 12
            text: root.description
        }
        Item { width: 1; height: 4 }
        AppButton {
            objectName: root.buttonName
            variant: "danger"
            label: root.buttonLabel
            action: root.action
        }
    }
}
