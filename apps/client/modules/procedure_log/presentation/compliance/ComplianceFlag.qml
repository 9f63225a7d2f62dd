import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The small mark beside a procedure whose compliance findings need the
// user's attention: the danger glyph when one forbids the fee, else the
// warning glyph; the finding lines are its tooltip and accessible name.
// `flag` is the procedure's complianceFlagState; nothing shows for an
// empty one (ComplianceFlags.none).
Item {
    id: root

    property complianceFlagState flag
    property real size: 16
    readonly property bool shown: root.flag.shown

    visible: root.shown
    implicitWidth: root.shown ? root.size : 0
    implicitHeight: root.size

    Accessible.role: Accessible.StaticText
    Accessible.name: root.shown ? root.flag.text : ""
    Accessible.ignored: !root.shown

    Icon {
        anchors.centerIn: parent
        size: root.size
        weight: 500
        text: root.shown && root.flag.danger ? AppIcons.error : AppIcons.warning
        color: root.shown && root.flag.danger ? AppPalette.danger : AppPalette.warning
    }

    HoverHandler {
        id: hover
    }

    AppToolTip {
        target: root
        text: root.shown ? root.flag.text : ""
        hovered: hover.hovered
    }
}
