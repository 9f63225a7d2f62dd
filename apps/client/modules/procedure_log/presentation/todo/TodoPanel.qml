import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The open procedure beside or over the to-do list: its open points with
// the cards that fix them, or the complete editor, over a footer with the
// switch between the two and "Suivante" (or "Terminer" on the last one).
FocusScope {
    id: root

    property TodoViewModel model: null
    property bool fullSheet: false
    readonly property ProcedureEditorController editor: root.model ? root.model.editor : null
    signal toggleSheet()
    signal nextRequested()
    signal closeRequested()
    signal deleteRequested()

    function takeFocus() {
        if (content.item && content.item.takeFocus) content.item.takeFocus();
        else root.forceActiveFocus();
    }

    // Each procedure's panel takes the keyboard focus when it appears.
    Component.onCompleted: Qt.callLater(root.takeFocus)
    Accessible.role: Accessible.Pane
    Accessible.name: root.model ? root.model.panelTitle : ""

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }

    Loader {
        id: content
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        focus: true
        sourceComponent: !root.editor ? null : root.fullSheet ? fullEditor : focusedEditor
    }

    Component {
        id: focusedEditor

        TodoFocusedEditor {
            model: root.model
            controller: root.editor
            onClose: root.closeRequested()
        }
    }

    Component {
        id: fullEditor

        ProcedureEditorPanel {
            controller: root.editor
            actions: [EditorAction.remove]
            onClose: root.closeRequested()
            onAction: value => {
                if (value === EditorAction.remove) root.deleteRequested();
            }
            function takeFocus() {
                forceActiveFocus();
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        color: AppPalette.surface

        AppDivider {
            width: parent.width
        }

        AppTextButton {
            objectName: "todoSheetToggle"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            label: root.fullSheet ? TodoTexts.pointsToFix : TodoTexts.fullSheet
            action: () => root.toggleSheet()
        }

        AppButton {
            objectName: "todoNext"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            label: root.model ? root.model.nextLabel : ""
            variant: root.model && root.model.settled ? "primary" : "secondary"
            tooltip: root.model ? root.model.nextTooltip : ""
            action: () => root.nextRequested()
        }
    }
}
