import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One billed act: its code, label and priced amount, the coding controls
// that apply to it (side, modifiers, activity, phase, association), its
// coding notices and the owner's footer. `view` is the act's
// billedActView (an empty one, without a code, until the owner gives it);
// every choice goes to the owner through the signals (a press on the
// chosen segment reports undefined: back to automatic).
Item {
    id: root

    property billedActView view
    // Makes the code a link when given.
    property var onCode: null
    property Component badge: null
    property Component footer: null
    readonly property bool ready: root.view.code !== ""

    signal toggleModifier(string letter)
    signal activityPicked(var activity)
    signal phasePicked(var phase)
    signal associationPicked(var association)
    signal sidePicked(var side)
    signal removeRequested

    implicitHeight: body.implicitHeight + 20

    Column {
        id: body
        x: 12
        y: 10
        width: root.width - 16
        spacing: 0

        Item {
            id: header
            width: parent.width
            height: Math.max(codeText.implicitHeight, labelColumn.implicitHeight, removeButton.height)
            CodeText {
                id: codeText
                width: 72
                code: root.ready ? root.view.code : ""
                action: root.onCode
            }
            Column {
                id: labelColumn
                x: 82
                width: header.width - 82 - trailing.width - 12
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.dense
                    color: AppPalette.textSecondary
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    text: root.ready ? root.view.label : ""
                }
                Item { visible: badgeLoader.active; width: 1; height: 4 }
                Loader {
                    id: badgeLoader
                    active: root.badge !== null
                    sourceComponent: root.badge
                }
            }
            Row {
                id: trailing
                x: header.width - width
                spacing: 4
                StyledText {
                    id: amountText
                    objectName: "actAmount"
                    visible: root.ready && root.view.priced
                    textStyle: AppTypography.denseStrong
                    horizontalAlignment: Text.AlignRight
                    text: root.ready ? root.view.amount : ""
                    HoverHandler { id: amountHover }
                    AppToolTip {
                        target: amountText
                        text: root.ready ? root.view.amountTooltip : ""
                        hovered: amountHover.hovered
                    }
                }
                Icon {
                    id: officialIcon
                    visible: root.ready && root.view.officialLabel !== ""
                    size: 16
                    text: AppIcons.info
                    color: AppPalette.textMuted
                    HoverHandler { id: officialHover }
                    AppToolTip {
                        target: officialIcon
                        text: root.ready ? root.view.officialLabel : ""
                        hovered: officialHover.hovered
                    }
                }
                AppIconButton {
                    id: removeButton
                    objectName: "removeAct"
                    size: 24
                    focusable: false
                    icon: AppIcons.close
                    label: BillingTexts.removeAct
                    action: function () { root.removeRequested(); }
                }
            }
        }

        Item { visible: controls.visible; width: 1; height: 10 }
        Flow {
            id: controls
            objectName: "actControls"
            visible: root.ready && root.view.hasControls
            x: 82
            width: parent.width - 82
            spacing: 16
            LabeledField {
                visible: root.ready && root.view.showSide
                dense: true
                label: BillingTexts.sideLabel
                hint: root.ready ? root.view.sideHint : ""
                SegmentedChoice {
                    objectName: "actSide"
                    label: BillingTexts.sideLabel
                    options: BillingTexts.sideOptions()
                    value: root.ready && root.view.side !== undefined ? root.view.side : undefined
                    onPicked: value => root.sidePicked(value)
                }
            }
            LabeledField {
                visible: root.ready && root.view.modifiers.length > 0
                dense: true
                label: BillingTexts.modifiersLabel
                ToggleChips {
                    objectName: "actModifiers"
                    // An act can offer more modifiers than one line holds:
                    // the chips wrap within the tile.
                    width: Math.min(implicitWidth, controls.width)
                    label: BillingTexts.modifiersLabel
                    options: root.ready ? root.view.modifiers : []
                    selected: root.ready ? root.view.modifierLetters : []
                    onToggled: letter => root.toggleModifier(letter)
                }
            }
            LabeledField {
                visible: root.ready && root.view.activities.length > 0
                dense: true
                label: BillingTexts.activityLabel
                SegmentedChoice {
                    objectName: "actActivity"
                    label: BillingTexts.activityLabel
                    options: root.ready ? root.view.activities : []
                    value: root.ready && root.view.activity !== undefined ? root.view.activity : undefined
                    onPicked: value => root.activityPicked(value)
                }
            }
            LabeledField {
                visible: root.ready && root.view.phases.length > 0
                dense: true
                label: BillingTexts.phaseLabel
                SegmentedChoice {
                    objectName: "actPhase"
                    label: BillingTexts.phaseLabel
                    options: root.ready ? root.view.phases : []
                    value: root.ready && root.view.phase !== undefined ? root.view.phase : undefined
                    onPicked: value => root.phasePicked(value)
                }
            }
            LabeledField {
                visible: root.ready && root.view.showAssociation
                dense: true
                label: BillingTexts.associationLabel
                hint: root.ready ? root.view.associationHint : ""
                SegmentedChoice {
                    objectName: "actAssociation"
                    label: BillingTexts.associationLabel
                    options: [0, 1, 2, 3, 4].map(i => ({ value: i, label: String(i + 1) }))
                    value: root.ready && root.view.association !== undefined ? root.view.association : undefined
                    onPicked: value => root.associationPicked(value)
                }
            }
        }

        InlineNotice {
            objectName: "notInReference"
            visible: root.ready && root.view.notInReferenceWarning
            width: parent.width - 8
            tone: "warning"
            text: BillingTexts.notInReference
        }
        Repeater {
            model: root.ready ? root.view.notices : []
            Column {
                required property var modelData
                width: body.width - 8
                Item { width: 1; height: 6 }
                InlineNotice {
                    width: parent.width
                    tone: modelData.tone
                    text: modelData.text
                }
            }
        }
        Loader {
            width: parent.width
            active: root.footer !== null
            sourceComponent: root.footer
        }
    }
}
