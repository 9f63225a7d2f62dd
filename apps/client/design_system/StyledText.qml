import QtQuick
import DesignSystem

// A text in one of the text-style tokens with the even leading of the
// tokens: each line is size × line height tall and its baseline sits at
// (line box + ascent − descent) / 2, so the extra height is split equally
// above and below the glyphs. One line cut with an ellipsis unless
// `wrapMode` asks for wrapping: a wrapping text then takes every line it
// needs, or at most `maximumLineCount` when the caller sets one.
Item {
    id: root

    property textStyle textStyle: AppTypography.body
    property alias text: label.text
    // Reading `blend` ties the colour to palette changes.
    property color color: AppPalette.blend >= 0 ? AppPalette.named(root.textStyle.colorField) : "transparent"
    property int weight: root.textStyle.weight
    property bool italic: root.textStyle.italic
    property real pixelSize: root.textStyle.pixelSize
    property real letterSpacing: root.textStyle.letterSpacing
    property alias elide: label.elide
    property alias wrapMode: label.wrapMode
    property alias maximumLineCount: label.maximumLineCount
    property alias horizontalAlignment: label.horizontalAlignment
    property alias lineCount: label.lineCount
    property alias truncated: label.truncated
    property alias font: label.font
    property bool underline: false
    readonly property real lineBox: root.pixelSize * root.textStyle.lineHeight

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(1, label.lineCount) * root.lineBox
    baselineOffset: label.y + metrics.ascent

    Accessible.ignored: true

    FontMetrics {
        id: metrics
        font: label.font
    }

    Text {
        id: label
        width: root.width
        y: (root.lineBox - metrics.ascent - metrics.descent) / 2
        color: root.color
        font.family: root.textStyle.family
        font.pixelSize: Math.round(root.pixelSize)
        font.weight: root.weight
        font.italic: root.italic
        font.letterSpacing: root.letterSpacing
        // A hinted font advances by whole pixels, so a spacing that is not a
        // whole number of pixels would land as a one-pixel jump between a
        // few glyph pairs (a gap before the "u" of "À partir du" in the
        // label style): such texts keep their horizontal advances
        // fractional, hinted vertically only, and the spacing spreads evenly.
        font.hintingPreference: Number.isInteger(root.letterSpacing) ? Font.PreferDefaultHinting
                                                                     : Font.PreferVerticalHinting
        font.wordSpacing: root.textStyle.wordSpacing
        font.underline: root.underline
        lineHeightMode: Text.FixedHeight
        lineHeight: root.lineBox
        textFormat: Text.PlainText
        // The text is part of the control that shows it; only the control
        // is announced.
        Accessible.ignored: true
        elide: Text.ElideRight
        // No limit (the reset value) once the text wraps.
        maximumLineCount: label.wrapMode === Text.NoWrap ? 1 : undefined
        wrapMode: Text.NoWrap
        verticalAlignment: Text.AlignTop
    }
}
