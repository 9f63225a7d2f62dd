import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The sheet of the act selected in the explorer: CcamTexts.back and SimulationTexts.close
// above, a thin bar while a new answer is awaited over the old sheet, then
// the sheet, or the wait, the act not in force at the date, or the error.
Rectangle {
    id: root

    property CcamPageModel model: null
    property var openRelated: null
    property var openChapter: null
    property var toggleAct: null
    property var closeAction: null
    property var defineProfile: null
    readonly property int sheetState: root.model ? root.model.sheetState : CcamPageModel.SheetState.none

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
                label: CcamTexts.back
                action: function () { root.model.back(); }
            }
            AppIconButton {
                visible: root.closeAction !== null
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: AppIcons.close
                label: SimulationTexts.close
                action: root.closeAction
            }
        }
        Rectangle {
            visible: root.model !== null && root.model.loadingDetails && root.sheetState === CcamPageModel.SheetState.sheet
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
            visible: root.sheetState === CcamPageModel.SheetState.loading
        }
        EmptyState {
            objectName: "sheetEmptyState"
            visible: root.sheetState === CcamPageModel.SheetState.none || root.sheetState === CcamPageModel.SheetState.notInForce || root.sheetState === CcamPageModel.SheetState.error
            anchors.fill: parent
            icon: root.sheetState === CcamPageModel.SheetState.none ? AppIcons.description : AppIcons.warning
            title: root.model ? root.model.sheetMessage : ""
            note: root.model ? root.model.sheetNote : ""
        }
        ActSheetBody {
            visible: root.sheetState === CcamPageModel.SheetState.sheet
            anchors.fill: parent
            model: root.model
            // Without a model the body keeps an empty sheet.
            Binding on sheet {
                when: root.model !== null
                value: root.model ? root.model.sheet : undefined
            }
            openRelated: root.openRelated
            openChapter: root.openChapter
            toggleAct: root.toggleAct
            defineProfile: root.defineProfile
        }
    }
}
