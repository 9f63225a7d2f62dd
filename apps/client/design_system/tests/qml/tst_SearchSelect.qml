import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 800
    height: 700

    readonly property var catalog: [
        { id: "a1", label: "Arthroscopie du genou", code: "NFFC004", section: "Genou" },
        { id: "a2", label: "Prothèse totale de genou", code: "NEKA020", section: "Genou" },
        { id: "a3", label: "Ménisectomie", section: "Genou" },
        { id: "a4", label: "Électrocoagulation", section: "Divers" },
        { id: "a5", label: "Suture cutanée", section: "Divers" },
        { id: "a6", label: "Plâtre", section: "Divers" },
        { id: "a7", label: "Ostéotomie tibiale", section: "Os" },
        { id: "a8", label: "Greffe osseuse", section: "Os" },
        { id: "a9", label: "Ablation de matériel", section: "Os" },
        { id: "a10", label: "Arthrodèse", section: "Os" }
    ]
    property var chosen: []
    property var reports: []
    property var created: []
    property string createAnswer: "new1"

    function byId(id) {
        for (const o of top.catalog) if (o.id === id) return o;
        return { id: id, label: id };
    }

    DisplayZoom {
        id: zoom
        width: parent.width
        height: 700
        Column {
            id: page
            y: 40
            x: 40
            width: 400
            spacing: 20
            SearchSelect {
                id: select
                width: 400
                options: top.catalog
                selected: top.chosen
                hint: "Rechercher ou ajouter…"
                removeLabel: "Effacer"
                accessibleName: "Actes"
                createLabel: text => "Ajouter « " + text + " »"
                createAction: text => {
                    top.created.push(text);
                    return Promise.resolve(top.createAnswer);
                }
                onEdited: ids => {
                    top.reports.push(ids);
                    top.chosen = ids.map(top.byId);
                }
            }
            AppButton { id: after; label: "Après"; action: function () {} }
        }
    }

    TestCase {
        name: "SearchSelect"
        when: windowShown

        function init() {
            zoom.height = 700;
            page.y = 40;
            top.chosen = [];
            top.reports = [];
            top.created = [];
            top.createAnswer = "new1";
            select.multiple = false;
            select.maxPerId = 1;
            select.selectedBuilder = null;
            select.suggestions = [];
            select.field.input.text = "";
            select.field.input.forceActiveFocus();
        }
        function cleanup() {
            after.forceActiveFocus();
        }
        function type(text) {
            for (const c of text) keyClick(c);
        }
        function labels() {
            return select.rows.map(o => o.label);
        }

        function test_matching_data() {
            return [
                { tag: "empty query: the first eight", query: "", count: 8, first: "Arthroscopie du genou", create: false },
                { tag: "narrowed by terms in any order", query: "genou prothese", count: 1, first: "Prothèse totale de genou", create: true },
                { tag: "accents and case ignored", query: "ÉLECTRO", count: 1, first: "Électrocoagulation", create: true },
                { tag: "unaccented query finds accented label", query: "electro", count: 1, first: "Électrocoagulation", create: true },
                { tag: "code searched with the label", query: "nfFC", count: 1, first: "Arthroscopie du genou", create: true },
                { tag: "exact label: no create entry", query: " platre ", count: 1, first: "Plâtre", create: false },
                { tag: "nothing matches: create only", query: "Biopsie", count: 0, first: "Ajouter « Biopsie »", create: true }
            ];
        }
        function test_matching(data) {
            select.field.input.text = data.query;
            const rows = select.rows;
            compare(rows.length, data.count + (data.create ? 1 : 0));
            compare(rows[0].label, data.first);
            compare(rows[rows.length - 1].isCreate === true, data.create);
            if (data.create) compare(rows[rows.length - 1].label, "Ajouter « " + data.query.trim() + " »");
        }

        function test_enterChoosesTheFirstMatchNotCreate() {
            type("genou");
            verify(select.listOpen);
            compare(select.rows[select.rows.length - 1].isCreate, true);
            keyClick(Qt.Key_Return);
            compare(top.reports, [["a1"]]);
            compare(top.created, []);
            compare(select.field.text, "");
            verify(select.field.input.activeFocus, "the focus stays in the field");
        }

        function test_enterCreatesWhenCreateIsHighlighted() {
            type("biopsie");
            compare(select.rows.length, 1);
            keyClick(Qt.Key_Return);
            compare(top.created, ["biopsie"]);
            tryCompare(top, "reports", [["new1"]]);
        }

        function test_createAnsweringNothingChangesNothing() {
            top.createAnswer = "";
            select.createAction = text => Promise.resolve(null);
            type("biopsie");
            keyClick(Qt.Key_Return);
            wait(20);
            compare(top.reports, []);
            select.createAction = text => { top.created.push(text); return Promise.resolve(top.createAnswer); };
        }

        function test_downMovesTheHighlightAndStops() {
            type("genou");
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            compare(select.highlighted, 2, "stops on the last row (the create entry)");
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Return);
            compare(top.reports, [["a2"]]);
        }

        function test_leavingTheField_data() {
            return [
                { tag: "exact label selects", text: "arthrodese", reports: [["a10"]] },
                { tag: "partial text selects nothing", text: "arthro", reports: [] },
                { tag: "leaving never creates", text: "biopsie", reports: [] }
            ];
        }
        function test_leavingTheField(data) {
            type(data.text);
            keyClick(Qt.Key_Tab);
            compare(top.reports, data.reports);
            compare(top.created, []);
            compare(select.field.text, "");
        }

        function test_twicePerIdWhenMultiple() {
            select.multiple = true;
            select.maxPerId = 2;
            select.selectedBuilder = rowComponent;
            select.suggestions = [top.byId("a5"), top.byId("a6")];
            type("suture");
            keyClick(Qt.Key_Return);
            type("suture");
            keyClick(Qt.Key_Return);
            compare(top.reports[1], ["a5", "a5"]);
            select.field.input.text = "suture";
            compare(select.rows.filter(o => !o.isCreate).length, 0, "no longer offered");
            compare(findChild(select, "chips").chipOptions.map(o => o.id), ["a6"], "nor suggested");
            select.field.input.text = "";
            keyClick(Qt.Key_Backspace);
            compare(top.chosen.map(o => o.id), ["a5"]);
            select.field.input.text = "suture";
            compare(select.rows[0].id, "a5", "offered again");
            compare(findChild(select, "chips").chipOptions.map(o => o.id), ["a5", "a6"]);
        }

        function test_singleReplaces() {
            type("platre");
            keyClick(Qt.Key_Return);
            type("suture");
            keyClick(Qt.Key_Return);
            compare(top.reports, [["a6"], ["a5"]]);
            type("suture");
            keyClick(Qt.Key_Return);
            compare(top.reports.length, 2, "choosing the selected one again changes nothing");
        }

        function test_backspace() {
            select.multiple = true;
            top.chosen = [top.byId("a1"), top.byId("a2"), top.byId("a3")];
            keyClick(Qt.Key_Backspace);
            keyClick(Qt.Key_Backspace);
            compare(top.chosen.map(o => o.id), ["a1"], "one entry per press");
            type("ab");
            keyClick(Qt.Key_Backspace);
            compare(select.field.text, "a");
            compare(top.chosen.map(o => o.id), ["a1"], "with text, Backspace edits it");
        }

        function test_chips() {
            select.multiple = true;
            select.suggestions = [top.byId("a5"), top.byId("a6")];
            top.chosen = [top.byId("a1"), top.byId("a6")];
            const chips = findChild(select, "chips");
            compare(chips.chipOptions.map(o => o.id), ["a1", "a5", "a6"]);
            // The suggestion "Suture" is pressed: it is added.
            select.choose(top.byId("a5"), true);
            compare(top.chosen.map(o => o.id), ["a1", "a6", "a5"]);
        }

        function test_opensAboveWhenShortOfRoomBelow() {
            page.y = 560;
            select.field.input.forceActiveFocus();
            after.forceActiveFocus();
            select.field.input.forceActiveFocus();
            type("o");
            tryVerify(() => !select.side.below);
            const panel = findChild(Overlays.host, "optionsPanel");
            tryVerify(() => panel.y + panel.height <= 560);
            zoom.height = 1400;
            tryVerify(() => select.side.below, 2000, "flips back when the room grows");
        }

        function test_sectionTitlesWhereTheSectionChanges() {
            type("e");
            const panel = findChild(Overlays.host, "optionsPanel");
            tryVerify(() => panel.visible && panel.height > 0);
            const shown = [];
            const rows = select.rows;
            for (let i = 0; i < rows.length; ++i)
                if (rows[i].section && (i === 0 || rows[i - 1].section !== rows[i].section)) shown.push(rows[i].section);
            const titles = [];
            function walk(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i];
                    if (c.objectName === "sectionTitle" && c.parent.visible) titles.push(c.text);
                    walk(c);
                }
            }
            walk(panel);
            compare(titles.sort(), ["Divers", "Genou", "Os"]);
            compare(shown.sort(), ["Divers", "Genou", "Os"]);
        }

        function test_clickOnTheEmptyFieldOpensTheList() {
            after.forceActiveFocus();
            select.listOpen = false;
            mouseClick(select.field);
            verify(select.listOpen);
            compare(select.rows.length, 8);
        }

        Component {
            id: rowComponent
            Item {
                property int position
                property var option
                height: 20
            }
        }
    }
}
