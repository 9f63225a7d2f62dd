import QtQuick
import DesignSystem

// A rate in hundredths of a percent, right-aligned with the "%" suffix.
ValueField {
    kind: ValueInputModel.Percent
    suffixText: "%"
    invalidMessage: "Saisissez un taux entre 0 et 100 %, avec deux décimales au plus."
    horizontalAlignment: TextInput.AlignRight
}
