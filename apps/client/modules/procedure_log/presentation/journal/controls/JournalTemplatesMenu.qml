import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The templates menu, opened by an icon button or the "Modèles" button:
// one item per template (a new procedure from it) with a button that
// deletes it at once, or a message when there is none.
Item {
    id: root

    required property var controller
    property bool iconOnly: true

    width: loader.width
    height: loader.height

    Loader {
        id: loader
        sourceComponent: root.iconOnly ? iconButton : textButton
    }
    Component {
        id: iconButton
        AppIconButton {
            icon: JournalIcons.templates
            label: JournalTexts.templates
            action: () => menu.toggle()
        }
    }
    Component {
        id: textButton
        AppButton {
            variant: "secondary"
            icon: JournalIcons.templates
            label: JournalTexts.templates
            action: () => menu.toggle()
        }
    }

    AppMenu {
        id: menu
        anchorItem: loader
        AppMenuMessage {
            visible: root.controller.templates.length === 0
            text: JournalTexts.noTemplates
        }
        Repeater {
            model: root.controller.templates
            delegate: AppMenuItem {
                required property var modelData
                label: modelData.name
                action: () => root.controller.newFromTemplate(modelData.id)
                trailing: AppIconButton {
                    size: 28
                    icon: JournalIcons.remove
                    label: JournalTexts.deleteTemplate
                    action: () => root.controller.removeTemplate(modelData.id)
                }
            }
        }
    }
}
