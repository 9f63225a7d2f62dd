import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The payment status of a procedure: "Non payé" neutral, "Partiel"
// warning, "Payé" success with a check. `status` is the wire index.
AppBadge {
    id: root

    property int status: 0

    label: PaymentTexts.statusLabel(root.status)
    tone: root.status === 2 ? "success" : root.status === 1 ? "warning" : "neutral"
    icon: root.status === 2 ? AppIcons.check : ""
}
