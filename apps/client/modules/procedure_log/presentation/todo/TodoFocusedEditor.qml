import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The open procedure reduced to what needs fixing: a header with the
// patient and the save state, then one group per section shown, each with
// its points as notices ("Ignorer", "Rétablir") or "À jour", and the
// editor card of that section. Tab follows the editor's field order;
// Escape closes.
EditorFocusScope {
    id: root

    property TodoViewModel model: null
    required property ProcedureEditorController controller
    signal close()

    function takeFocus() {
        root.forceActiveFocus();
    }

    onEscapePressed: root.close()

    Flickable {
        id: scroller
        objectName: "todoPanelScroll"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: groups.height + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: groups
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            Repeater {
                model: root.model ? root.model.sections : []

                Column {
                    id: group
                    required property todoPanelSection modelData
                    objectName: "todoSection_" + modelData.section
                    width: groups.width
                    spacing: 8

                    Repeater {
                        model: group.modelData.notices

                        Column {
                            id: noticeItem
                            required property todoNotice modelData
                            width: group.width
                            spacing: 4

                            InlineNotice {
                                objectName: "todoNotice"
                                width: parent.width
                                text: noticeItem.modelData.text
                                tone: noticeItem.modelData.tone
                                live: true
                            }
                            AppTextButton {
                                objectName: noticeItem.modelData.action === TodoViewModel.Ignore ? "todoIgnore" : "todoRestore"
                                visible: noticeItem.modelData.action !== TodoViewModel.NoAction
                                small: true
                                label: noticeItem.modelData.action === TodoViewModel.Ignore ? TodoTexts.ignore : TodoTexts.restore
                                action: () => {
                                    if (noticeItem.modelData.action === TodoViewModel.Ignore)
                                        root.model.ignoreItem(noticeItem.modelData.key);
                                    else
                                        root.model.restoreItem(noticeItem.modelData.key);
                                }
                            }
                        }
                    }

                    Loader {
                        width: group.width
                        sourceComponent: group.modelData.section === "billing" ? billingCard
                                         : group.modelData.section === "payment" ? paymentsCard : followUpCard
                    }
                }
            }
        }
    }

    Component {
        id: billingCard
        BillingCard {
            objectName: "billingCard"
            model: root.controller.billingCard
            EditorTabStop.stop: EditorTabStops.codification
        }
    }
    Component {
        id: paymentsCard
        PaymentsCard {
            objectName: "paymentsCard"
            model: root.controller.paymentsCard
            EditorTabStop.stop: EditorTabStops.payments
        }
    }
    Component {
        id: followUpCard
        FollowUpCard {
            controller: root.controller
        }
    }

    PanelHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.model ? root.model.panelTitle : ""
        closeAction: () => root.close()
        subtitle: Row {
            width: parent ? parent.width : 0
            spacing: 8
            StyledText {
                objectName: "todoPanelCaption"
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                text: root.model ? root.model.panelCaption : ""
            }
            SaveIndicator {
                controller: root.controller
            }
        }
    }
}
