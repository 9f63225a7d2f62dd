import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The templates menu, opened by an icon button or the "Modèles" button:
// one item per template (a new procedure from it) with a button that
// deletes it at once, or a message when there is none.
Item {
    id: root

    required property JournalTemplates templates
    required property JournalEditors editors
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
            visible: root.templates.count === 0
            text: JournalTexts.noTemplates
        }
        Repeater {
            model: root.templates
            delegate: AppMenuItem {
                required property string templateId
                required property string name
                label: name
                action: () => root.editors.newFromTemplate(templateId)
                trailing: AppIconButton {
                    size: 28
                    icon: JournalIcons.remove
                    label: JournalTexts.deleteTemplate
                    action: () => root.templates.removeTemplate(templateId)
                }
            }
        }
    }
}
