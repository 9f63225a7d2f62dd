import QtQuick
import QtTest
import DesignSystem

Item {
    id: top
    width: 800
    height: 700

    property string disclosureLabel: "Circonstances"

    DisplayZoom {
        anchors.fill: parent
        Column {
            width: 400
            spacing: 8
            AppCard {
                id: bare; width: 400; subtitle: "Sans en-tête"
                Item { height: 10 }
            }
            AppCard {
                id: trailingOnly; width: 400; trailing: AppBadge { id: badge; label: "Payé" }
                Item { height: 10 }
            }
            AppCard {
                id: vault; width: 400; density: "vault"; title: "Coffre"
                Item { id: vaultBody; height: 10 }
            }
            AppCard {
                id: dangerVault; width: 400; density: "vault"; tone: "danger"; title: "Erreur"
                Item { height: 10 }
            }
            InsetPanel {
                id: single; width: 400; divided: true
                Item { height: 10 }
            }
            InsetPanel {
                id: three; width: 400; divided: true
                Item { height: 10 }
                Item { height: 10 }
                Item { height: 10 }
            }
            Item {
                width: 400
                height: 10
                AppDivider { id: doubled; doubled: true; vertical: true }
            }
            PageHeader { id: header; width: 400; title: "Un titre de page bien trop long pour tenir sur une seule ligne de l’en-tête" }
            PanelHeader { id: panel; width: 400; title: "Intervention"; count: 150 }
            Disclosure {
                id: disclosure
                width: 400
                label: top.disclosureLabel
                content: Item { objectName: "disclosed"; height: 20 }
            }
        }
    }

    TestCase {
        name: "Cards"
        when: windowShown

        function border(card) {
            return card.children[0].border.color;
        }
        function rulesShown(panel) {
            let n = 0;
            for (let i = 0; i < panel.children.length; ++i) {
                const c = panel.children[i];
                if (c.height === 1 && c.visible && c.below !== undefined) ++n;
            }
            return n;
        }

        function test_header() {
            verify(!findChild(bare, "cardHeader").visible, "a subtitle alone draws no header");
            verify(findChild(trailingOnly, "cardHeader").visible);
            const end = badge.mapToItem(trailingOnly, badge.width, 0).x;
            compare(end, trailingOnly.width - 16, "the trailing control sits at the end of the line");
        }

        function test_toneAndDensity() {
            compare(border(vault), AppPalette.rule);
            compare(vaultBody.mapToItem(vault, 0, 0).x, 28);
            compare(border(dangerVault), AppPalette.danger);
            compare(border(bare), AppPalette.border);
        }

        function test_rules() {
            compare(rulesShown(single), 0);
            compare(rulesShown(three), 2);
            compare(doubled.height, 5, "a doubled rule is horizontal whatever vertical says");
            compare(doubled.width, 400);
        }

        function test_headers() {
            const title = findChild(header, "pageTitle");
            verify(title.truncated, "a long page title ends in an ellipsis");
            compare(title.lineCount, 1);
            compare(findChild(panel, "countBadge").label, "150");
        }

        function test_disclosureKeepsItsStateAcrossRedraws() {
            verify(findChild(disclosure, "disclosed") === null, "closed content does not exist");
            mouseClick(disclosure, 10, 10);
            verify(disclosure.open);
            top.disclosureLabel = "Circonstances du dépassement";
            verify(disclosure.open);
            verify(findChild(disclosure, "disclosed") !== null);
        }
    }
}
