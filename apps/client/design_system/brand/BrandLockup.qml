import QtQuick
import DesignSystem

// The mark beside the two-part word-mark ("Tav" and an italic "rel"),
// announced as one label.
Item {
    id: root

    property string lead
    property string emphasis
    property real size: 24

    implicitWidth: mark.width + root.size * 0.4 + word.implicitWidth
    implicitHeight: Math.max(mark.height, word.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.lead + " " + root.emphasis

    BrandMark {
        id: mark
        size: root.size
        width: root.size
        height: root.size
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        id: word
        x: mark.width + root.size * 0.4
        width: Math.min(implicitWidth, root.width - x)
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        elide: Text.ElideRight
        font.family: AppTypography.title.family
        font.pixelSize: Math.round(root.size * 0.72)
        font.letterSpacing: -0.17
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.round(root.size * 0.72)
        color: AppPalette.text
        text: root.lead + " <i><font color=\"" + AppPalette.primary + "\">" + root.emphasis + "</font></i>"
        Accessible.ignored: true
    }
}
