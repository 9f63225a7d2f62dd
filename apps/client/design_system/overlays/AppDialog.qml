import QtQuick
import DesignSystem

// The frame of every modal dialog: a title, the caller's body and a row of
// actions, centred at least 24 pixels from the edges, 320 to 560 wide. The
// body gives way when the window is short (it scrolls when `scrollable`).
AppPopup {
    id: root

    property string title
    property real preferredWidth: 480
    property bool scrollable: false
    default property alias body: bodyColumn.data
    property alias actions: actionsSlot.data

    modal: true
    panel: box
    Accessible.role: Accessible.Dialog
    Accessible.name: root.title

    BoxShadow {
        anchors.fill: box
        anchors.margins: -pad
        color: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].color : "transparent"
        dx: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].dx : 0
        dy: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].dy : 0
        blur: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].blur : 0
        radius: 4
    }

    Rectangle {
        id: box
        readonly property real maxHeight: root.height - 48
        width: Math.min(Math.max(320, Math.min(560, root.preferredWidth)), root.width - 48)
        height: Math.min(box.maxHeight, column.implicitHeight)
        anchors.centerIn: parent
        radius: 4
        color: AppPalette.surface
        border.width: ZoomScale.hairline
        antialiasing: true
        border.color: AppPalette.rule
        clip: true

        // Presses on the dialog stay in it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: wheel => wheel.accepted = true }

        Column {
            id: column
            width: parent.width
            readonly property real fixedHeight: titleText.height + 22 + actionsSlot.height

            Item { width: 1; height: 22 }
            StyledText {
                id: titleText
                x: 24
                width: parent.width - 48
                textStyle: AppTypography.title
                text: root.title
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
                Accessible.ignored: false
            }
            Flickable {
                id: bodyFlick
                width: parent.width
                height: Math.min(bodyColumn.implicitHeight + 32, Math.max(0, box.maxHeight - column.fixedHeight))
                contentHeight: bodyColumn.implicitHeight + 32
                interactive: root.scrollable && contentHeight > height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: bodyColumn
                    x: 24
                    y: 12
                    width: parent.width - 48
                    spacing: 0
                }
            }
            Item {
                id: actionsSlot
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
