import QtQuick
import QtTest
import DesignSystem
import DesignSystemTesting

// Where the focus goes when a menu opens, so that Enter at once is safe:
// to the first entry, not to the delete button it carries at its end, and
// to no entry at all when each one is destructive, Down then reaching the
// first. Tab still visits an entry's trailing button after the entry.
Item {
    id: scene
    width: 600
    height: 500

    property string ran: ""

    DisplayZoom {
        anchors.fill: parent
        OverlayHost { anchors.fill: parent }
        Row {
            spacing: 200
            AppButton { id: templatesOpener; label: "Modèles"; action: () => templates.toggle() }
            AppButton { id: actionsOpener; label: "Plus d’actions"; action: () => actions.toggle() }
        }
        AppMenu {
            id: templates
            anchorItem: templatesOpener
            Repeater {
                model: ["Prothèse de genou", "Arthroscopie"]
                delegate: AppMenuItem {
                    required property string modelData
                    label: modelData
                    action: () => scene.ran = "apply " + modelData
                    trailing: AppIconButton {
                        size: 28
                        icon: AppIcons.close
                        label: "Supprimer le modèle"
                        action: () => scene.ran = "delete " + modelData
                    }
                }
            }
        }
        AppMenu {
            id: actions
            anchorItem: actionsOpener
            AppMenuItem {
                label: "Supprimer l’intervention"
                destructive: true
                action: () => scene.ran = "delete procedure"
            }
        }
    }

    TestCase {
        name: "MenuFocus"
        when: windowShown

        function init() {
            AppMotion.forced = 1;
            scene.ran = "";
        }
        function cleanup() {
            templates.close();
            actions.close();
        }
        function focusedName() {
            const item = scene.Window.activeFocusItem;
            return item ? AccessProbe.name(item) : "";
        }
        function open(menu) {
            menu.open();
            tryVerify(() => menu.opened);
            waitForRendering(scene);
        }

        function test_a_menu_opens_on_its_first_entry_not_on_its_delete_button() {
            open(templates);
            compare(focusedName(), "Prothèse de genou");
            keyClick(Qt.Key_Return);
            compare(scene.ran, "apply Prothèse de genou");
            verify(!templates.opened);
            open(templates);
            keyClick(Qt.Key_Tab);
            compare(focusedName(), "Supprimer le modèle", "the entry's own button comes after it");
            keyClick(Qt.Key_Tab);
            compare(focusedName(), "Arthroscopie");
        }

        function test_a_menu_of_destructive_entries_opens_with_none_focused() {
            open(actions);
            verify(focusedName() !== "Supprimer l’intervention", focusedName());
            keyClick(Qt.Key_Return);
            compare(scene.ran, "", "Enter deletes nothing");
            verify(actions.opened);
            keyClick(Qt.Key_Down);
            compare(focusedName(), "Supprimer l’intervention");
        }
    }
}
