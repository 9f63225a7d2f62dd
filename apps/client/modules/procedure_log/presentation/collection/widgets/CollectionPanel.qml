import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog

// The opened procedure: its payment summary, its priced acts, and the
// payment being composed (or why none can be).
Rectangle {
    id: root

    property CollectionController controller

    signal closeRequested
    signal submitRequested

    color: AppPalette.surface
    Keys.onEscapePressed: event => {
        event.accepted = true;
        root.closeRequested();
    }

    PanelHeader {
        id: header
        width: root.width
        title: root.controller ? root.controller.panelTitle : ""
        closeAction: function () { root.closeRequested(); }
        subtitle: [
            StyledText {
                textStyle: AppTypography.caption
                text: root.controller ? root.controller.panelSubtitle : ""
            }
        ]
    }

    Flickable {
        y: header.height
        width: root.width
        height: root.height - header.height
        contentHeight: body.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: 16
            y: 16
            width: root.width - 32
            spacing: 16

            PaymentSummaryPanel {
                width: parent.width
                summary: root.controller ? root.controller.summary : PaymentSummaries.empty
            }
            CollectionActs {
                width: parent.width
                controller: root.controller
            }
            InlineNotice {
                visible: !!root.controller && !root.controller.hasDraft
                width: parent.width
                tone: "warning"
                text: CollectionTexts.paymentLimit
            }
            Column {
                visible: !!root.controller && root.controller.hasDraft
                width: parent.width
                spacing: 12
                PaymentSuggestionChips {
                    width: parent.width
                    visible: suggestions.length > 0
                    suggestions: root.controller ? root.controller.summary.suggestions : []
                    onPick: function (index) { root.controller.pickSuggestion(index); }
                }
                PaymentComposer {
                    objectName: "collection-composer-" + (root.controller ? root.controller.openedId : "")
                    width: parent.width
                    date: root.controller ? root.controller.draftDate : null
                    cents: root.controller ? root.controller.draftCents : null
                    reference: root.controller ? root.controller.draftReference : ""
                    kind: root.controller ? root.controller.draftKind : -1
                    serial: root.controller ? root.controller.composerRevision : 0
                    onDateEdited: date => root.controller.editDate(date ? date : new Date(NaN))
                    onCentsEdited: cents => root.controller.editCents(cents === null || cents === undefined ? -1 : cents)
                    onReferenceEdited: reference => root.controller.editReference(reference)
                    onKindEdited: kind => root.controller.editKind(kind)
                    onSubmitted: root.submitRequested()
                    onCancelled: root.closeRequested()
                }
            }
        }
    }
}
