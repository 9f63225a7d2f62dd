import QtQuick
import QtTest
import DesignSystem
import OrvaneProcedureLog
import BillingTesting

// The billed act tile, the suggestion chips and the other billing and
// payment views: they load, show what their state says and report each
// choice, with plain objects standing for the C++ views but the act's,
// which is made as the card makes it.
Item {
    id: top
    width: 800
    height: 900

    property var reported: []

    readonly property billedActView actView: BilledActSamples.pricedOutsideTheNomenclature()

    DisplayZoom {
        anchors.fill: parent
        Column {
            width: 560
            spacing: 8
            BilledActTile {
                id: tile
                width: 560
                view: top.actView
                onToggleModifier: letter => top.reported = top.reported.concat(["modifier " + letter])
                onAssociationPicked: value => top.reported = top.reported.concat(["association " + value])
                onRemoveRequested: top.reported = top.reported.concat(["remove"])
                footer: Component {
                    SuggestionChips {
                        width: 540
                        suggestions: [{ code: "NFFA001", label: "Ménisque" }]
                        onAdd: s => top.reported = top.reported.concat(["add " + s.code])
                        onDismiss: s => top.reported = top.reported.concat(["dismiss " + s.code])
                    }
                }
            }
            ActsPicker { id: picker; width: 400 }
            PaymentsCard { width: 500 }
            BillingProfileCard { width: 500 }
            BillingCard { width: 500 }
            BilledActsList { width: 500 }
            BillingProfileSummaryCard { width: 500 }
            ComplianceFlag { id: flag; flag: BilledActSamples.forbiddenFeeFlag() }
        }
    }

    TestCase {
        name: "BillingViews"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            top.reported = [];
        }

        function test_tileReportsEachChoice() {
            verify(findChild(tile, "notInReference").visible);
            const association = findChild(tile, "actAssociation");
            compare(association.options.map(o => o.label), ["1", "2", "3", "4", "5"]);
            // Clearing the choice reports none: back to automatic.
            association.forceActiveFocus();
            keyClick(Qt.Key_Delete);
            association.pickIndex(3);
            compare(top.reported[0], "association undefined");
            compare(top.reported[1], "association 3");
            const modifiers = findChild(tile, "actModifiers");
            modifiers.toggled("A");
            compare(top.reported[2], "modifier A");
            findChild(tile, "removeAct").action();
            compare(top.reported[3], "remove");
        }

        function test_flagShowsTheDangerMark() {
            verify(flag.visible);
            compare(flag.Accessible.name, "Non autorisé");
        }
    }
}
