import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog

// The procedures awaiting payment, with the notice and headings of an
// amount search; built lazily, the highlighted tile scrolled into view,
// centred.
ListView {
    id: root

    property CollectionController controller

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: root.controller ? root.controller.items : []
    highlightMoveDuration: 120
    highlightRangeMode: ListView.NoHighlightRange
    currentIndex: root.controller ? root.controller.highlightedItem : -1
    onCurrentIndexChanged: {
        if (root.currentIndex < 0) return;
        Qt.callLater(() => {
            if (root.currentIndex >= 0) root.positionViewAtIndex(root.currentIndex, ListView.Center);
        });
    }

    delegate: Loader {
        id: slot
        required property var modelData
        required property int index
        // Empty while the list replaces its items.
        readonly property var entry: modelData ? modelData : ({})
        width: root.width
        sourceComponent: entry.kind === "row" ? tile : entry.kind === "heading" ? heading : notice

        Component {
            id: notice
            Item {
                width: root.width
                height: noticeText.height + 16
                InlineNotice {
                    id: noticeText
                    y: 8
                    width: parent.width
                    tone: "warning"
                    text: slot.entry.text
                }
            }
        }
        Component {
            id: heading
            Item {
                width: root.width
                height: 32
                CapsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: slot.entry.text
                }
            }
        }
        Component {
            id: tile
            CollectionTile {
                width: root.width
                row: slot.entry
                selected: !!root.controller && root.controller.highlightedId === slot.entry.id
                onTapped: root.controller.open(slot.entry.id)
            }
        }
    }
}
