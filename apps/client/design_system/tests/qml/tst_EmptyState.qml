import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 800
    height: 600

    property int presses: 0

    DisplayZoom {
        anchors.fill: parent
        Row {
            IconTile { id: large; icon: AppIcons.journal; size: IconTileSize.Large }
            IconTile { id: medium; icon: AppIcons.journal; size: IconTileSize.Medium }
            IconTile { id: small; icon: AppIcons.journal; size: IconTileSize.Small }
        }
        EmptyState {
            id: full
            y: 80
            width: 600
            height: 400
            icon: AppIcons.journal
            title: "Aucune intervention"
            note: "Les interventions que vous enregistrez apparaissent ici."
            action: AppButton { id: button; label: "Nouvelle intervention"; action: () => top.presses++ }
        }
        EmptyState {
            id: bare
            x: 620
            y: 80
            width: 180
            height: 100
            icon: AppIcons.warning
            title: "Le chargement a échoué."
        }
    }

    TestCase {
        name: "EmptyState"
        when: windowShown

        function test_tileSizes_data() {
            return [
                { tag: "large", tile: large, side: 56, icon: 28 },
                { tag: "medium", tile: medium, side: 48, icon: 24 },
                { tag: "small", tile: small, side: 28, icon: 16 },
            ];
        }
        function test_tileSizes(data) {
            compare(data.tile.width, data.side);
            compare(data.tile.height, data.side);
            compare(data.tile.color, AppPalette.primarySoft);
            const glyph = findChild(data.tile, "tileIcon");
            compare(glyph.size, data.icon);
            compare(glyph.color, AppPalette.primary);
            compare(glyph.x, (data.side - data.icon) / 2);
        }

        function test_layoutAndAction() {
            const tile = findChild(full, "emptyStateTile");
            const title = findChild(full, "emptyStateTitle");
            const note = findChild(full, "emptyStateNote");
            const slot = findChild(full, "emptyStateAction");
            compare(tile.width, 56, "the tile is large");
            compare(title.width, 360, "the column is at most 360 wide");
            const titleTop = title.mapToItem(full, 0, 0).y;
            compare(titleTop - tile.mapToItem(full, 0, 0).y, 56 + 16);
            compare(note.mapToItem(full, 0, 0).y - titleTop, title.height + 6);
            compare(slot.mapToItem(full, 0, 0).y - note.mapToItem(full, 0, 0).y, note.height + 20);
            const column = tile.parent;
            fuzzyCompare(column.mapToItem(full, 0, 0).y, (400 - column.implicitHeight) / 2, 0.5,
                         "centred vertically when there is room");
            fuzzyCompare(slot.mapToItem(full, 0, 0).x + slot.width / 2, 300, 1, "the button is centred");
            top.presses = 0;
            mouseClick(button);
            compare(top.presses, 1);
        }

        function test_withoutNoteScrollsWhenShort() {
            const note = findChild(bare, "emptyStateNote");
            verify(!note.visible);
            compare(findChild(bare, "emptyStateAction").visible, false);
            const title = findChild(bare, "emptyStateTitle");
            compare(title.width, 180 - 48, "24 pixels of padding on each side");
            const scroller = title.parent.parent.parent;
            verify(scroller.interactive, "the content taller than the place scrolls");
            compare(title.parent.y, 24);
        }
    }
}
