import QtQuick
import DesignSystem

// One estimated rate: its title and rate on a line, the bar, the caption.
Column {
    id: root

    property string title
    // {rateText, fraction, caption, tone}
    property var gauge: ({})

    spacing: 6

    Item {
        width: root.width
        height: Math.max(titleText.height, rate.height)
        StyledText { id: titleText; textStyle: AppTypography.bodyStrong; text: root.title }
        StyledText {
            id: rate
            anchors.right: parent.right
            textStyle: AppTypography.numeric
            text: root.gauge.rateText || ""
        }
    }
    AppProgressBar {
        width: root.width
        value: root.gauge.fraction || 0
        tone: root.gauge.tone || "primary"
        label: root.title
    }
    StyledText {
        visible: (root.gauge.caption || "") !== ""
        textStyle: AppTypography.caption
        text: root.gauge.caption || ""
    }
}
