import QtQuick
import DesignSystem
import OrvaneApp

// Links to legal documents as small text buttons, 12 apart, wrapping,
// under an optional caption in the caption style and muted colour; centred
// or aligned at the start. A pressed link is reported through `open`.
Column {
    id: root

    property var documents: []
    property string caption
    property bool centred: false

    signal open(int document)

    spacing: 6

    StyledText {
        visible: root.caption !== ""
        width: parent.width
        textStyle: AppTypography.caption
        color: AppPalette.textMuted
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 4
        horizontalAlignment: root.centred ? Text.AlignHCenter : Text.AlignLeft
        text: root.caption
    }
    Item {
        width: parent.width
        height: links.height
        Flow {
            id: links
            // The links' width on one line, so that a centred row that fits
            // sits in the middle.
            readonly property real lineWidth: {
                let total = 0;
                for (let i = 0; i < repeater.count; ++i) {
                    const link = repeater.itemAt(i);
                    if (link) total += link.implicitWidth + (i > 0 ? links.spacing : 0);
                }
                return total;
            }
            spacing: 12
            width: Math.min(parent.width, links.lineWidth)
            x: root.centred ? (parent.width - links.width) / 2 : 0
            Repeater {
                id: repeater
                model: root.documents
                AppTextButton {
                    required property int modelData
                    objectName: "legal-" + modelData
                    small: true
                    label: LegalDocuments.linkText(modelData)
                    action: function () { root.open(modelData); }
                }
            }
        }
    }
}
