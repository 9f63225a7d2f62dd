import QtQuick
import QtTest
import DesignSystem

// The light/dark blend the root animates over 200 ms (at once while motion
// is reduced), and the recovery code's copy paths: the button, Ctrl+C on
// the selection and the context menu's one entry all copy through the
// secret clipboard.
Item {
    id: top
    width: 700
    height: 500

    DisplayZoom {
        anchors.fill: parent
        Column {
            x: 20
            y: 20
            spacing: 12
            StyledText { id: label; text: "Journal" }
            SecretCodePanel { id: panel; width: 420; code: "ABCD-EFGH-JKLM-NPQR" }
        }
    }

    SignalSpy { id: copies; target: SecretClipboard; signalName: "copied" }

    TestCase {
        name: "ThemeAndClipboard"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            AppPalette.switchTo(false, false);
            copies.clear();
        }
        function cleanup() {
            AppMotion.forced = 1;
            AppPalette.switchTo(false, false);
        }

        function test_blendAnimatesOver200ms() {
            AppMotion.forced = 0;
            const started = Date.now();
            AppPalette.switchTo(true, true);
            verify(AppPalette.dark);
            wait(80);
            verify(AppPalette.blend > 0 && AppPalette.blend < 1, "half-way: " + AppPalette.blend);
            verify(!Qt.colorEqual(AppPalette.canvas, "#f6f6f3") && !Qt.colorEqual(AppPalette.canvas, "#121a21"),
                   "the canvas is between the two");
            tryVerify(() => AppPalette.blend === 1, 1000);
            verify(Date.now() - started >= 190, "not before 200 ms");
            compare(AppPalette.canvas, Qt.color("#121a21"), "the dark canvas at the end");
            compare(label.color, Qt.color("#ecebe6"), "text colours follow the blend");
            AppPalette.switchTo(false, true);
            tryVerify(() => AppPalette.blend === 0, 1000);
            compare(AppPalette.canvas, Qt.color("#f6f6f3"));
        }

        function test_reducedMotionSwitchesAtOnce() {
            AppMotion.forced = 1;
            AppPalette.switchTo(true, true);
            compare(AppPalette.blend, 1, "no blend while motion is reduced");
            compare(label.color, Qt.color("#ecebe6"));
        }

        function test_copyPaths() {
            const shown = findChild(panel, "codeText");
            compare(shown.text, "ABCD EFGH JKLM NPQR", "the groups stand apart");
            shown.forceActiveFocus();
            shown.selectAll();
            keyClick(Qt.Key_C, Qt.ControlModifier);
            compare(copies.count, 1, "Ctrl+C copies through the secret clipboard");

            mouseClick(shown, 10, 10, Qt.RightButton);
            const entry = findChild(Overlays.host, "copyEntry");
            tryVerify(() => entry.visible);
            mouseClick(entry);
            compare(copies.count, 2, "the context menu's entry copies too");

            mouseClick(findChild(panel, "copyButton"));
            compare(copies.count, 3);
        }
    }
}
