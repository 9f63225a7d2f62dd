import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 700
    height: 500

    property int taps: 0

    DisplayZoom {
        anchors.fill: parent
        Column {
            width: 400
            AppButton { id: before; label: "Avant"; action: function () {} }
            ListRow { id: plain; width: 400; title: "Sans action" }
            ListRow { id: pointerOnly; width: 400; title: "Souris seulement"; focusable: false; tapAction: () => top.taps++ }
            ListRow { id: tappable; width: 400; title: "Arthroscopie"; code: "NFFC004"; subtitle: "Genou"; tapAction: () => top.taps++ }
            AmountText { id: none; width: 200; text: null }
        }
    }

    TestCase {
        name: "Rows"
        when: windowShown

        function box(row) { return findChild(row, "rowBox"); }

        function test_focusAndHover() {
            top.taps = 0;
            before.area.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            const area = tappable.children[tappable.children.length - 2];
            verify(area.activeFocus, "Tab skips the row without action and the one not focusable");
            compare(area.accessibleName, "NFFC004 Arthroscopie Genou");
            keyClick(Qt.Key_Return);
            compare(top.taps, 1);
            AppMotion.forced = 1;
            mouseMove(plain, 50, 10);
            compare(box(plain).color, Qt.rgba(0, 0, 0, 0), "no hover without an action");
            mouseMove(pointerOnly, 50, 10);
            compare(box(pointerOnly).color, AppPalette.hover);
            mouseClick(pointerOnly);
            compare(top.taps, 2);
        }

        function test_missingAmount() {
            const label = findChild(none, "amount");
            compare(label.text, "—");
            compare(label.color, AppPalette.textMuted);
            compare(label.horizontalAlignment, Text.AlignRight);
        }
    }
}
