import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The scrolling body of an act sheet: header (code with its copy button,
// labels, badges, the simulation button), chapter path, validity and
// history, prices, modifiers and the related-acts cards.
Flickable {
    id: root

    property CcamPageModel model: null
    property actSheet sheet
    property var openRelated: null
    property var openChapter: null
    property var toggleAct: null
    property var defineProfile: null
    readonly property bool inSimulation: root.model !== null && root.model.simulationCount >= 0
                                         && root.model.inSimulation(root.sheet.code || "")

    objectName: "actSheetBody"
    contentWidth: width
    contentHeight: body.height + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: body
        x: 24
        y: 20
        width: root.width - 48
        spacing: 16

        // Header.
        Column {
            width: parent.width
            spacing: 6
            Row {
                spacing: 8
                TextEdit {
                    objectName: "sheetCode"
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    font.family: AppTypography.codeLarge.family
                    font.pixelSize: AppTypography.codeLarge.pixelSize
                    font.weight: 600
                    color: AppPalette.text
                    text: root.sheet.code || ""
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AppIconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: AppIcons.copy
                    label: CcamTexts.copyCode
                    action: function () { root.model.copyCode(root.sheet.code); }
                }
            }
            TextEdit {
                objectName: "sheetLabel"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: AppTypography.body.family
                font.pixelSize: AppTypography.body.pixelSize
                color: AppPalette.text
                text: root.sheet.label || ""
            }
            StyledText {
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: AppTypography.caption
                text: root.sheet.shortLabel || ""
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.sheet.badges || []
                    delegate: AppBadge {
                        required property var modelData
                        label: modelData.text
                        tone: modelData.tone
                    }
                }
            }
            AppButton {
                objectName: "sheetSimulationButton"
                label: root.inSimulation ? SimulationTexts.removeFromSimulation : SimulationTexts.addToSimulation
                variant: root.inSimulation ? "secondary" : "primary"
                tooltip: SimulationTexts.toggleShortcut
                action: function () { root.toggleAct(root.sheet.code); }
            }
        }

        // Chapter path.
        Column {
            width: parent.width
            spacing: 2
            Repeater {
                model: root.sheet.path || []
                delegate: Item {
                    required property var modelData
                    width: body.width
                    height: pathLine.height + 4
                    Row {
                        id: pathLine
                        x: modelData.indent
                        spacing: 8
                        StyledText {
                            textStyle: AppTypography.code
                            pixelSize: 12
                            text: modelData.code
                        }
                        StyledText {
                            width: body.width - x - 80
                            textStyle: AppTypography.caption
                            elide: Text.ElideRight
                            text: modelData.label
                        }
                    }
                    MouseArea {
                        id: pathMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.openChapter(modelData.id)
                    }
                    AppToolTip { target: parent; text: CcamTexts.showChapter; hovered: pathMouse.containsMouse }
                }
            }
        }

        // Validity and history.
        Column {
            width: parent.width
            spacing: 6
            Row {
                spacing: 8
                Icon { text: AppIcons.calendar; size: 18 }
                StyledText { objectName: "sheetValidity"; text: root.sheet.validity || "" }
            }
            Disclosure {
                visible: (root.sheet.versions || []).length > 0
                width: parent.width
                dense: true
                label: root.sheet.historyTitle || ""
                content: Component {
                    Column {
                        spacing: 8
                        Repeater {
                            model: root.sheet.versions || []
                            delegate: Item {
                                required property var modelData
                                width: body.width
                                height: versionTexts.height
                                Column {
                                    id: versionTexts
                                    width: parent.width - 120
                                    StyledText { textStyle: AppTypography.denseStrong; text: modelData.title }
                                    StyledText {
                                        visible: text !== ""
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        textStyle: AppTypography.caption
                                        text: modelData.label
                                    }
                                }
                                StyledText {
                                    anchors.right: parent.right
                                    textStyle: AppTypography.numeric
                                    text: modelData.amount
                                }
                            }
                        }
                    }
                }
            }
        }

        ActTariffs {
            width: parent.width
            sheet: root.sheet
            defineProfile: root.defineProfile
        }

        AppCard {
            visible: (root.sheet.modifierGroups || []).length > 0
            width: parent.width
            density: "dense"
            title: CcamTexts.modifiers
            Column {
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.sheet.modifierGroups || []
                    delegate: Column {
                        required property var modelData
                        width: parent.width
                        spacing: 4
                        StyledText {
                            visible: text !== ""
                            textStyle: AppTypography.denseStrong
                            text: modelData.heading
                        }
                        Repeater {
                            model: modelData.rows
                            delegate: ModifierRow {
                                required property var modelData
                                width: parent.width
                                letter: modelData.letter
                                label: modelData.label
                                effect: modelData.effect
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: root.sheet.related || []
            delegate: RelatedActs {
                required property var modelData
                width: body.width
                title: modelData.title
                acts: modelData.acts
                model: root.model
                openAction: root.openRelated
                toggleAction: root.toggleAct
            }
        }
    }
}
