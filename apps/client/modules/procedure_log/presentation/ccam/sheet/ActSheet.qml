import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The sheet of the act selected in the explorer: "Retour" and "Fermer"
// above, a thin bar while a new answer is awaited over the old sheet, then
// the sheet, or the wait, the act not in force at the date, or the error.
Rectangle {
    id: root

    property var model: null
    property var openRelated: null
    property var openChapter: null
    property var toggleAct: null
    property var closeAction: null
    property var defineProfile: null
    readonly property string state: root.model ? root.model.sheetState : "none"

    objectName: "actSheet"
    color: AppPalette.surface

    Column {
        id: top
        width: parent.width
        Item {
            visible: root.closeAction !== null || (root.model !== null && root.model.canGoBack)
            width: parent.width
            height: visible ? 44 : 0
            AppTextButton {
                objectName: "sheetBack"
                visible: root.model !== null && root.model.canGoBack
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: AppIcons.chevronLeft
                label: "Retour"
                action: function () { root.model.back(); }
            }
            AppIconButton {
                visible: root.closeAction !== null
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: AppIcons.close
                label: "Fermer"
                action: root.closeAction
            }
        }
        Rectangle {
            visible: root.model !== null && root.model.loadingDetails && root.state === "sheet"
            width: parent.width
            height: 2
            color: AppPalette.primary
        }
    }

    Item {
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        AppSpinner {
            anchors.centerIn: parent
            visible: root.state === "loading"
        }
        EmptyState {
            objectName: "sheetEmptyState"
            visible: root.state === "none" || root.state === "notInForce" || root.state === "error"
            anchors.fill: parent
            icon: root.state === "none" ? AppIcons.description : AppIcons.warning
            title: root.model ? root.model.sheetMessage : ""
            note: root.model ? root.model.sheetNote : ""
        }
        ActSheetBody {
            visible: root.state === "sheet"
            anchors.fill: parent
            model: root.model
            sheet: root.model ? root.model.sheet : ({})
            openRelated: root.openRelated
            openChapter: root.openChapter
            toggleAct: root.toggleAct
            defineProfile: root.defineProfile
        }
    }
}
