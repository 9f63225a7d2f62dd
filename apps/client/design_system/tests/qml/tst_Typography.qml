import QtQuick
import QtTest
import DesignSystem

// The text styles as drawn: each line is size × line height tall, the
// baseline sits at (line box + ascent − descent) / 2 and the ink of a
// capital ends on it, on the last line too; and the icon font's strokes
// thicken from weight 300 to 500 to 600. A text is one line unless it
// wraps.
Item {
    id: top
    width: 700
    height: 500

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    StyledText {
        id: sample
        x: 20
        y: 20
        color: "black"
        wrapMode: Text.NoWrap
        maximumLineCount: 2
    }
    FontMetrics {
        id: metrics
    }
    // A long text in 120 pixels: one line by default, every line it needs
    // once it wraps, the caller's cap when given.
    Repeater {
        id: lines
        model: [{ wrap: Text.NoWrap, cap: 0 }, { wrap: Text.Wrap, cap: 0 }, { wrap: Text.Wrap, cap: 2 }]
        StyledText {
            required property var modelData
            y: 400
            width: 120
            wrapMode: modelData.wrap
            text: "Saisissez votre code PIN pour réinitialiser cet appareil et effacer ses données."
            Component.onCompleted: if (modelData.cap > 0) maximumLineCount = modelData.cap
        }
    }
    Row {
        x: 20
        y: 300
        spacing: 20
        Repeater {
            id: icons
            model: [300, 500, 600]
            Icon {
                required property int modelData
                size: 64
                weight: modelData
                color: "black"
                text: AppIcons.check
            }
        }
    }

    TestCase {
        name: "Typography"
        when: windowShown

        // The lowest row with ink in a column band of the sample, between
        // rows `from` and `to` of the window.
        function inkBottom(image, from, to) {
            for (let y = Math.min(to, top.height - 1); y >= from; --y) {
                for (let x = sample.x; x < sample.x + 14; ++x) {
                    if (image.pixel(x, y).r < 0.5) return y;
                }
            }
            return -1;
        }
        function inkCount(image, item) {
            const p = item.mapToItem(top, 0, 0);
            let n = 0;
            for (let y = p.y; y < p.y + item.height; ++y)
                for (let x = p.x; x < p.x + item.width; ++x)
                    if (image.pixel(x, y).r < 0.5) ++n;
            return n;
        }

        function test_style_data() {
            return [
                { tag: "text.display", family: "Noto Serif", size: 26, weight: 400, height: 1.15 },
                { tag: "text.display.compact", family: "Noto Serif", size: 22, weight: 400, height: 1.2 },
                { tag: "text.title", family: "Noto Serif", size: 19, weight: 400, height: 1.25 },
                { tag: "text.heading", family: "Noto Sans", size: 15, weight: 600, height: 1.35 },
                { tag: "text.body", family: "Noto Sans", size: 14, weight: 400, height: 1.45 },
                { tag: "text.body.strong", family: "Noto Sans", size: 14, weight: 600, height: 1.45 },
                { tag: "text.dense", family: "Noto Sans", size: 13, weight: 400, height: 1.4 },
                { tag: "text.dense.strong", family: "Noto Sans", size: 13, weight: 600, height: 1.4 },
                { tag: "text.caption", family: "Noto Sans", size: 12, weight: 400, height: 1.4 },
                { tag: "text.note", family: "Noto Serif", size: 13, weight: 400, height: 1.45, italic: true },
                { tag: "text.label", family: "Noto Sans", size: 12, weight: 600, height: 1.3 },
                { tag: "text.label.dense", family: "Noto Sans", size: 11, weight: 400, height: 1.3 },
                { tag: "text.caps", family: "Noto Sans Mono", size: 11, weight: 500, height: 1.3 },
                { tag: "text.numeric", family: "Noto Sans", size: 14, weight: 400, height: 1.45 },
                { tag: "text.code", family: "Noto Sans Mono", size: 13, weight: 500, height: 1.4 },
                { tag: "text.code.large", family: "Noto Sans Mono", size: 22, weight: 500, height: 1.2 },
                { tag: "text.act.label", family: "Noto Serif", size: 17, weight: 400, height: 1.35 },
                { tag: "text.kpi", family: "Noto Serif", size: 30, weight: 400, height: 1.05 },
                { tag: "text.secret", family: "Noto Sans Mono", size: 16, weight: 500, height: 1.7 },
                { tag: "text.axis", family: "Noto Sans Mono", size: 11, weight: 400, height: 1.2 }
            ];
        }
        function test_style(data) {
            metrics.font = Qt.font({ family: data.family, pixelSize: data.size, weight: data.weight,
                                     italic: !!data.italic });
            const box = data.size * data.height;
            const baseline = (box + metrics.ascent - metrics.descent) / 2;

            sample.textStyle = AppTypography.style(data.tag);
            sample.text = "H";
            compare(sample.font.family, data.family, "the style names its family");
            fuzzyCompare(sample.implicitHeight, box, 1e-6, "one line is size × line height");
            fuzzyCompare(sample.baselineOffset, baseline, 0.01, "even leading");
            let image = grabImage(top);
            const first = inkBottom(image, sample.y, sample.y + Math.ceil(box));
            verify(Math.abs(first + 1 - (sample.y + baseline)) <= 1,
                   "the capital stands on the baseline: ink ends at " + first + ", baseline " + (sample.y + baseline));

            sample.text = "H\nH";
            fuzzyCompare(sample.implicitHeight, 2 * box, 1e-6, "two lines are twice as tall");
            image = grabImage(top);
            const second = inkBottom(image, sample.y + Math.ceil(box), sample.y + Math.ceil(2 * box) + 20);
            verify(Math.abs(second - first - box) <= 1,
                   "the last line sits one line box lower: " + (second - first) + " for " + box);
        }

        function test_lineCount() {
            const single = lines.itemAt(0), wrapped = lines.itemAt(1), capped = lines.itemAt(2);
            compare(single.lineCount, 1);
            verify(single.truncated, "one line cut with an ellipsis");
            verify(wrapped.lineCount > 2, "a wrapping text takes every line: " + wrapped.lineCount);
            verify(!wrapped.truncated);
            fuzzyCompare(wrapped.implicitHeight, wrapped.lineCount * wrapped.lineBox, 1e-6);
            compare(capped.lineCount, 2);
            verify(capped.truncated, "the caller's cap still cuts");
        }

        function test_iconInkGrowsWithWeight() {
            waitForRendering(top);
            const image = grabImage(top);
            const ink = [0, 1, 2].map(i => inkCount(image, icons.itemAt(i)));
            verify(ink[0] > 0, "the icon font draws the glyph");
            verify(ink[0] < ink[1] && ink[1] < ink[2], "ink at 300, 500, 600: " + ink);
        }
    }
}
