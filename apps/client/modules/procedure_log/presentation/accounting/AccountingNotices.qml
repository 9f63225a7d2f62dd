import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The warnings about the report's figures, each with its actions under it.
AppCard {
    id: root

    property AccountingController controller
    property PageNavigator navigator
    // Opens the billing-profile dialog; set by the page.
    property var editProfile: null

    visible: !!root.controller && root.controller.notices.length > 0
    density: "dense"

    Column {
        width: parent.width
        spacing: 0
        Repeater {
            model: root.controller ? root.controller.notices : []
            delegate: Column {
                required property accountingNotice modelData
                required property int index
                width: parent.width
                spacing: 8
                topPadding: index > 0 ? 12 : 0
                AppDivider { visible: index > 0; width: parent.width }
                Item { visible: index > 0; width: 1; height: 4 }
                InlineNotice {
                    width: parent.width
                    tone: "warning"
                    text: modelData.text
                }
                Row {
                    visible: modelData.actions.length > 0
                    anchors.right: parent.right
                    spacing: 16
                    Repeater {
                        model: modelData.actions
                        delegate: Loader {
                            required property accountingNoticeAction modelData
                            sourceComponent: modelData.target === "profile" ? profileButton : linkButton
                            Component {
                                id: linkButton
                                AppTextButton {
                                    label: modelData.label
                                    action: function () { if (root.navigator) root.navigator.go(modelData.target); }
                                }
                            }
                            Component {
                                id: profileButton
                                AppButton {
                                    label: modelData.label
                                    variant: "secondary"
                                    action: root.editProfile
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
