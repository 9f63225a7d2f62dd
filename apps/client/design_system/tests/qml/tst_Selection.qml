import QtQuick
import QtTest
import DesignSystem

// Presses and looks of the chips, letter chips, swatches, switch rows,
// check box tiles, the selected-value row, and a segmented choice shown late.
Item {
    id: top
    width: 900
    height: 700

    property var reports: []

    DisplayZoom {
        anchors.fill: parent

        Column {
            x: 20
            y: 20
            spacing: 12
            AppButton { id: before; label: "Avant"; action: () => {} }
            AppChip {
                id: chip
                label: "Toutes"
                count: 3
                icon: AppIcons.warning
                tone: "warning"
                removeLabel: "Retirer le filtre"
                removeAction: () => top.reports.push("remove")
                onTapped: top.reports.push("tap")
            }
            ToggleChips {
                id: toggles
                label: "Modificateurs"
                options: [{ letter: "F", label: "Férié" }, { letter: "P", label: "Permanence" }, { letter: "U", label: "Urgence" }]
                selected: ["U", "F"]
                onToggled: letter => top.reports.push(letter)
            }
            SwatchPicker {
                id: swatches
                width: 400
                label: "Couleur"
                value: "teal"
                options: [{ value: "blue", color: AppPalette.tagHues[0], label: "Bleu" },
                          { value: "teal", color: AppPalette.tagHues[1], label: "Sarcelle" },
                          { value: "green", color: AppPalette.tagHues[2], label: "Vert" }]
                onPicked: value => top.reports.push(value)
            }
            AppSwitchRow { id: offSwitch; width: 300; label: "Marquer comme payé"; value: true; interactive: false; onToggled: v => top.reports.push(v) }
            AppCheckboxTile { id: offTile; width: 300; title: "Dépassement"; hint: "Exigence du patient"; interactive: false; onToggled: v => top.reports.push(v) }
            AppCheckboxTile { id: tile; width: 300; title: "Nuit"; hint: "Entre 20 h et 8 h"; onToggled: v => top.reports.push(v) }
            SelectedValueRow {
                id: chosen
                width: 404
                label: "Arthroscopie du genou"
                clearAction: () => top.reports.push("clear")
                choice: SegmentedChoice {
                    label: "Côté"
                    options: [{ value: "left", label: "Gauche" }, { value: "right", label: "Droit" }]
                }
            }
            AppButton { id: after; label: "Après"; action: () => {} }
        }
    }

    // A choice first laid out under a hidden parent (as in a panel that
    // starts hidden).
    Item {
        id: hiddenHolder
        x: 500
        y: 20
        visible: false
        SegmentedChoice {
            id: lateChoice
            label: "Sexe du patient"
            options: [{ value: "female", label: "Femme" }, { value: "male", label: "Homme" }]
        }
    }

    TestCase {
        name: "Selection"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.reports = [];
            chip.selected = false;
            chosen.width = 404;
            before.area.forceActiveFocus();
        }

        function test_chip() {
            compare(chip.area.accessibleName, "Toutes (3)");
            compare(chip.countColor, AppPalette.warning, "an unselected warning chip has a warning count");
            chip.selected = true;
            compare(chip.countColor, AppPalette.alpha(AppPalette.actionOn, 0.75), "selected, the warning tone is gone");
            compare(chip.warningColor.a, 0);
            chip.selected = false;
            const cross = findChild(chip, "removeCross");
            mouseClick(cross);
            compare(top.reports, ["remove"], "the cross calls only the remove action");
            mouseClick(chip, 4, chip.height / 2);
            compare(top.reports, ["remove", "tap"]);
        }

        function test_letterChipPressMovesTheCursorAndToggles() {
            mouseClick(findChild(toggles, "letterChip2"));
            verify(toggles.activeFocus, "the press gives the group the focus");
            compare(toggles.cursor, 2);
            compare(top.reports, ["U"]);
            verify(findChild(findChild(toggles, "letterChip2"), "cursorRing").visible);
            verify(!findChild(findChild(toggles, "letterChip0"), "cursorRing").visible);
            keyClick(Qt.Key_Tab);
            verify(!toggles.activeFocus, "the group is one Tab stop");
            verify(!findChild(findChild(toggles, "letterChip2"), "cursorRing").visible, "no ring without focus");
        }

        function test_swatches() {
            verify(findChild(swatches, "swatch1").children[0].visible, "the chosen swatch shows its check");
            verify(!findChild(swatches, "swatch0").children[0].visible);
            mouseClick(findChild(swatches, "swatch1"));
            compare(top.reports, ["teal"], "pressing the chosen swatch sends it again");
            verify(swatches.activeFocus);
            swatches.value = "violet";
            for (let i = 0; i < 3; ++i)
                verify(!findChild(swatches, "swatch" + i).children[0].visible, "a value of no option chooses none");
            swatches.value = "teal";
        }

        function test_disabledRowsIgnorePressesAndTab() {
            mouseClick(offSwitch);
            mouseClick(offTile);
            compare(top.reports, []);
            const inside = (item, container) => {
                for (; item; item = item.parent) if (item === container) return true;
                return false;
            };
            before.area.forceActiveFocus();
            const reached = [];
            for (let i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab);
                const item = top.Window.activeFocusItem;
                verify(!inside(item, offSwitch) && !inside(item, offTile), "Tab skips the disabled rows");
                if (inside(item, tile)) reached.push("tile");
            }
            compare(reached, ["tile"], "the enabled tile takes Tab");
            mouseClick(tile);
            compare(top.reports, [true], "an enabled tile reports the opposite value");
        }

        function test_aChoiceMadeHiddenLaysOutItsSegmentsWhenShown() {
            hiddenHolder.visible = true;
            tryVerify(() => lateChoice.implicitHeight > 20 && lateChoice.implicitWidth > 60, 2000,
                      "the segments take their room once the choice shows");
            hiddenHolder.visible = false;
        }

        function test_selectedValueRowStacksUnder380() {
            const slot = findChild(chosen, "choiceSlot");
            chosen.width = 380 + 24;
            verify(!chosen.stacked);
            compare(slot.y, (findChild(chosen, "selectedValue").parent.height - slot.height) / 2, "one row");
            chosen.width = 379 + 24;
            verify(chosen.stacked);
            compare(slot.x, 0, "the choice goes under the value, aligned left");
            verify(slot.y > findChild(chosen, "clearButton").height);
            const clear = findChild(chosen, "clearButton");
            verify(!clear.area.activeFocusOnTab, "the clear button stays out of Tab");
            mouseClick(clear);
            compare(top.reports, ["clear"]);
        }
    }
}
