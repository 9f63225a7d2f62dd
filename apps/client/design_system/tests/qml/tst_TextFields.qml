import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 900
    height: 700

    property string name: "Martin"
    property string note: ""
    property var reports: []
    property var events: []
    property bool shown: false

    DisplayZoom {
        anchors.fill: parent
        // Two password fields stacked without a gap, as in a dialog.
        Column {
            x: 520
            y: 20
            width: 300
            Text { id: above; width: 300; text: "Le texte au-dessus des champs" }
            PasswordField {
                id: ruled
                width: 300
                label: "Mot de passe"
                errorText: "Au moins 8 caractères, dont une majuscule, une minuscule et un chiffre"
            }
            PasswordField {
                id: confirmation
                width: 300
                label: "Confirmer le mot de passe"
                errorText: "Les mots de passe ne correspondent pas."
            }
        }
        Column {
            x: 20
            y: 20
            spacing: 12
            AppButton { id: before; label: "Avant"; action: function () {} }
            BoundTextField {
                id: bound
                width: 240
                value: top.name
                accessibleName: "Nom"
                // Upper case, at most 8 characters.
                filters: [text => text.toUpperCase(), text => text.slice(0, 8)]
                onEdited: text => {
                    top.reports.push(text);
                    top.name = text;
                }
                onSubmitted: text => top.events.push("submitted " + text)
            }
            BoundTextField {
                id: notes
                width: 240
                value: top.note
                accessibleName: "Notes"
                maxLines: 3
                onEdited: text => {
                    top.reports.push(text);
                    top.note = text;
                }
            }
            SearchField {
                id: search
                width: 240
                hint: "Rechercher"
                accessibleName: "Rechercher"
                clearLabel: "Effacer la recherche"
                clearAction: () => top.events.push("cleared")
                onEdited: text => top.events.push("edited " + text)
                onEditingComplete: top.events.push("complete")
                onSubmitted: text => top.events.push("submitted " + text)
            }
            SearchField { id: plainSearch; width: 240; accessibleName: "Sans effacement" }
            PasswordField {
                id: password
                width: 240
                label: "Mot de passe"
                textVisible: top.shown
                toggleVisibilityAction: () => top.shown = !top.shown
            }
            AppButton { id: after; label: "Après"; action: function () {} }
            LabeledField {
                id: dense
                dense: true
                label: "Délai"
                hint: "jours après l’intervention"
                AppTextField { id: delay; width: 90; accessibleName: "Délai" }
            }
            FieldRow {
                id: row
                width: 420
                AppTextField { id: first; accessibleName: "Premier" }
                AppTextField { id: second; accessibleName: "Second"; errorText: "Erreur" }
                AppTextField { id: third; accessibleName: "Troisième" }
            }
        }
    }

    TestCase {
        name: "TextFields"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.name = "Martin";
            top.note = "";
            top.reports = [];
            top.events = [];
            top.shown = false;
            password.text = "";
            password.readOnly = false;
            search.text = "";
            row.width = 420;
            before.area.forceActiveFocus();
        }

        function test_boundFieldFiltersReportsAndPutsBack() {
            compare(bound.shownText, "Martin", "the caller's value is shown at first");
            bound.input.forceActiveFocus();
            bound.input.cursorPosition = bound.shownText.length;
            keyClick("s");
            compare(top.reports, ["MARTINS"], "the filters run in order and the raw text is reported");
            compare(bound.shownText, "MARTINS");
            bound.type("MARTINSONS");
            compare(bound.shownText, "MARTINSO", "a paste is cut by the length filter");
            compare(top.reports[1], "MARTINSO");
            keyClick(Qt.Key_Return);
            compare(top.events, ["submitted MARTINSO"]);

            top.name = "Durand";
            compare(bound.shownText, "MARTINSO", "a new value while typing leaves the text alone");
            after.area.forceActiveFocus();
            compare(bound.shownText, "Durand", "the value is put back once the focus has left");
            compare(bound.input.cursorPosition, 6, "with the caret at the end");
            top.name = "Petit";
            compare(bound.shownText, "Petit");
        }

        function test_multiLineFieldGrowsToItsMaximumAndKeepsTab() {
            notes.input.forceActiveFocus();
            const oneLine = notes.height;
            keyClick("a");
            keyClick(Qt.Key_Return);
            keyClick("b");
            compare(top.reports[top.reports.length - 1], "a\nb", "Enter types a new line");
            verify(notes.height > oneLine, "a second line makes the field taller");
            keyClick(Qt.Key_Return);
            keyClick("c");
            const threeLines = notes.height;
            keyClick(Qt.Key_Return);
            keyClick("d");
            compare(notes.height, threeLines, "past its maximum the field scrolls");
            keyClick(Qt.Key_Tab);
            verify(search.input.activeFocus, "Tab moves on rather than typing a tab");
            compare(top.note, "a\nb\nc\nd");
        }

        function test_searchFieldReportsClearsAndSubmits() {
            search.input.forceActiveFocus();
            keyClick("g");
            keyClick("e");
            keyClick(Qt.Key_Return);
            compare(top.events, ["edited g", "edited ge", "complete", "submitted ge"]);
            keyClick(Qt.Key_Tab);
            const clear = findChild(search, "clearButton");
            verify(clear.area.activeFocus, "the clear button takes part in Tab");
            compare(clear.area.accessibleName, "Effacer la recherche");
            keyClick(Qt.Key_Space);
            compare(top.events[top.events.length - 1], "cleared");
            compare(findChild(plainSearch, "clearButton"), null, "no clear action: no button");
            verify(findChild(search, "leadingIcon").visible);
            compare(findChild(search, "leadingIcon").text, AppIcons.search);
        }

        function test_passwordFieldMasksAndAsksToToggle() {
            const label = findChild(password, "floatingLabel");
            const inside = label.y;
            password.input.forceActiveFocus();
            verify(label.y < 0, "focused, the label floats on the top border");
            compare(label.textStyle.name, "text.label");
            keyClick("a");
            keyClick("b");
            compare(password.text, "ab");
            compare(password.input.displayText, "••");
            const eye = findChild(password, "visibilityButton");
            compare(eye.label, "Afficher le mot de passe");
            compare(eye.icon, AppIcons.visibility);
            keyClick(Qt.Key_Tab);
            verify(eye.area.activeFocus, "the eye button takes part in Tab");
            keyClick(Qt.Key_Return);
            verify(top.shown, "the caller toggles the flag");
            compare(password.input.displayText, "ab");
            compare(eye.label, "Masquer le mot de passe");
            compare(eye.icon, AppIcons.visibilityOff);
            verify(label.y < 0, "a filled field keeps its label up");
            password.text = "";
            after.area.forceActiveFocus();
            compare(label.y, inside, "empty and unfocused, the label is back inside");
        }

        // A floating label on the top border stays inside its own field:
        // it covers neither the error text of the field above nor the text
        // before the first field.
        function test_aFloatingLabelStaysInsideItsField() {
            const firstLabel = findChild(ruled, "floatingLabel");
            const label = findChild(confirmation, "floatingLabel");
            const message = findChild(ruled, "fieldMessage");
            verify(message.lineCount > 1, "a wrapped error text");
            ruled.input.forceActiveFocus();
            verify(firstLabel.y < 0, "floating");
            verify(firstLabel.mapToItem(top, 0, 0).y >= above.mapToItem(top, 0, above.height).y,
                   "under the text above");
            confirmation.input.forceActiveFocus();
            verify(label.y < 0, "floating");
            const labelTop = label.mapToItem(top, 0, 0).y;
            const messageBottom = message.mapToItem(top, 0, message.height).y;
            verify(labelTop >= messageBottom, "the label at " + labelTop + ", the error text ends at " + messageBottom);
            verify(label.mapToItem(confirmation, 0, 0).y >= 0, "inside its field");
            compare(confirmation.height, confirmation.implicitHeight);
            const frame = findChild(confirmation, "fieldFrame");
            compare(confirmation.implicitHeight,
                    frame.y + frame.height + 4 + findChild(confirmation, "fieldMessage").height,
                    "the frame, the gap and the error text");
            after.area.forceActiveFocus();
        }

        function test_readOnlyMaskedTextCannotBeSelected() {
            password.text = "secret";
            password.readOnly = true;
            password.input.selectAll();
            compare(password.input.selectedText, "");
            top.shown = true;
            password.input.selectAll();
            compare(password.input.selectedText, "secret", "a shown read-only text can be selected");
        }

        function test_denseFieldWithItsHint() {
            const hint = findChild(dense, "denseHint");
            dense.width = undefined;
            verify(dense.hintBeside, "with its own width the hint sits beside the field");
            compare(hint.x, delay.width + 8);
            compare(hint.y + hint.height / 2, delay.parent.y + delay.height / 2, "centred on the field");
            compare(delay.width, 90, "the dense field keeps its own width");
            dense.width = 150;
            verify(!dense.hintBeside);
            compare(hint.x, 0);
            compare(hint.y, delay.parent.y + delay.height + 4, "short of room, the hint goes 4 pixels under");
            dense.width = undefined;
        }

        function test_fieldRowBreaksUnder420_data() {
            return [
                { tag: "420 is a row", width: 420, wide: true },
                { tag: "419 is a column", width: 419, wide: false },
                { tag: "wider rows share the width", width: 600, wide: true }
            ];
        }
        function test_fieldRowBreaksUnder420(data) {
            row.width = data.width;
            // The row is a positioner: it lays out before the next frame.
            row.forceLayout();
            const share = (data.width - 24) / 3;
            if (data.wide) {
                compare([first.x, second.x, third.x], [0, share + 12, 2 * (share + 12)]);
                compare([first.y, second.y, third.y], [0, 0, 0], "aligned at their tops");
                compare(first.width, share);
                compare(row.height, second.height, "the tallest field gives the height");
            } else {
                compare([first.x, second.x, third.x], [0, 0, 0]);
                compare(second.y, first.height + 12);
                compare(third.y, second.y + second.height + 12, "stacked 12 pixels apart");
                compare(third.width, data.width);
            }
        }
    }
}
