import QtQuick

// The interface's root until the application shell takes its place.
Rectangle {
    id: root

    color: "#f4f6f8"

    Text {
        anchors.centerIn: parent
        text: "Tavrel"
        font.pixelSize: 32
        color: "#1f5f8b"
    }
}
