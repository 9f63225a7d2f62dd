import QtQuick
import DesignSystem

// An amount in integer cents, right-aligned with the "€" suffix.
ValueField {
    id: root

    property alias cents: root.value

    kind: ValueInputModel.Money
    suffixText: "€"
    invalidMessage: DesignTexts.invalidAmount
    horizontalAlignment: TextInput.AlignRight
}
