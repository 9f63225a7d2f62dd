import QtQuick
import DesignSystem

// The panel that shows a recovery code: the groups stand apart (each "-"
// shown as a space) as selectable text, and "Copier" puts the code, with
// its dashes, on the clipboard marked secret; it is cleared again after
// 60 s if the clipboard still holds it. Ctrl+C on the selection and the
// context menu's one entry do the same.
Column {
    id: root

    property string code
    property string copyLabel: DesignTexts.copy
    property string copiedMessage: "Copié dans le presse-papiers"

    spacing: 8

    function copy() {
        SecretClipboard.copy(root.code);
        AppSnackBar.show(root.copiedMessage, "", null);
    }

    Rectangle {
        width: root.width
        height: shown.implicitHeight + 32
        radius: 2
        color: AppPalette.surfaceMuted
        border.width: ZoomScale.hairline
        antialiasing: true
        border.color: AppPalette.border

        TextEdit {
            id: shown
            objectName: "codeText"
            x: 16
            y: 16
            width: parent.width - 32
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            textFormat: TextEdit.PlainText
            font: AppTypography.secret.font
            color: AppPalette.text
            selectionColor: AppPalette.alpha(AppPalette.primary, 0.25)
            selectedTextColor: AppPalette.text
            text: root.code.replace(/-/g, " ")
            Accessible.name: root.code
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Copy)) {
                    event.accepted = true;
                    root.copy();
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                cursorShape: Qt.IBeamCursor
                onClicked: mouse => {
                    pointItem.x = mouse.x;
                    pointItem.y = mouse.y;
                    contextMenu.open();
                }
                Item {
                    id: pointItem
                    width: 1
                    height: 1
                }
            }
        }
    }

    AppButton {
        objectName: "copyButton"
        anchors.right: parent.right
        compact: true
        variant: "ghost"
        icon: AppIcons.copy
        label: root.copyLabel
        action: root.copy
    }

    AppMenu {
        id: contextMenu
        anchorItem: pointItem
        AppMenuItem {
            objectName: "copyEntry"
            label: root.copyLabel
            action: root.copy
        }
    }
}
