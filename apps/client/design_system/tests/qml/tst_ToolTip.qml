import QtQuick
import QtTest
import DesignSystem

// The tooltip's bubble: as wide as a short text, and a text wider than the
// overlay host wraps inside it, the bubble kept within the host.
Item {
    id: top
    width: 400
    height: 300

    DisplayZoom {
        anchors.fill: parent
        Rectangle {
            id: target
            x: 300
            y: 40
            width: 40
            height: 20
        }
        AppToolTip {
            id: tip
            target: target
            forced: true
        }
        OverlayHost { anchors.fill: parent }
    }

    TestCase {
        name: "ToolTip"
        when: windowShown

        function test_bubble_data() {
            return [
                { tag: "short: one line, its own width", text: "Fermer", lines: 1 },
                { tag: "long: wrapped within the host", lines: 3,
                  text: "Majoration pour les actes d’accouchement réalisés par les gynécologues-obstétriciens "
                        + "et pour les actes réalisés par les chirurgiens admettant la majoration transitoire" },
            ];
        }
        function test_bubble(data) {
            tip.text = data.text;
            tryVerify(() => tip.visible && tip.parent === Overlays.host);
            tip.place();
            verify(tip.x >= 4, "inside the left edge");
            verify(tip.x + tip.width <= Overlays.host.width - 4, "inside the right edge");
            const text = tip.children[0].children[0];
            verify(text.lineCount >= data.lines, "lines: " + text.lineCount);
            if (data.lines === 1) {
                compare(text.lineCount, 1);
                compare(text.width, text.implicitWidth, "a short text keeps its width");
            }
        }
    }
}
