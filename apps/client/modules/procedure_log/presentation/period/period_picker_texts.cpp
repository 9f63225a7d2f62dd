/*
 * Supplies the period control with its fixed French texts and with its presets as plain integers.
 * QML passes such an integer back to `timeframe`, which turns it into a label.
 */
#include "client/modules/procedure_log/presentation/period/period_picker_texts.h"

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log {

QVariantList PeriodPickerTexts::presets() {
  using bridge::TimeframePreset;
  QVariantList out;
  // The order written here is the order of the chips, whatever the enum's own order.
  for (const TimeframePreset preset : {TimeframePreset::thisMonth, TimeframePreset::yearToDate,
                                       TimeframePreset::last12Months, TimeframePreset::lastYear}) {
    out.append(static_cast<int>(preset));
  }
  return out;
}

QString PeriodPickerTexts::startLabel() { return QStringLiteral("Date de début"); }

QString PeriodPickerTexts::endLabel() { return QStringLiteral("Date de fin"); }

QString PeriodPickerTexts::endBeforeStart() {
  return QStringLiteral("La date de fin ne peut pas être antérieure à la date de début.");
}

QString PeriodPickerTexts::timeframe(int preset) {
  // Checked before the cast, so that a number from QML that matches no preset never reaches the
  // label lookup.
  if (!bridge::isTimeframePresetIndex(preset)) return {};
  return l10n::timeframe(static_cast<bridge::TimeframePreset>(preset));
}

}  // namespace tavrel::client::procedure_log
