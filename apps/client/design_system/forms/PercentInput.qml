import QtQuick
import DesignSystem

// A rate in hundredths of a percent, right-aligned with the "%" suffix.
ValueField {
    kind: ValueInputModel.Percent
    suffixText: "%"
    invalidMessage: DesignTexts.invalidRate
    horizontalAlignment: TextInput.AlignRight
}
