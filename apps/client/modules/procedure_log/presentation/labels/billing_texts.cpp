/*
 * Builds the list of limb sides for a picker, pairing each valid index with its French label.
 */
#include "client/modules/procedure_log/presentation/labels/billing_texts.h"

#include "client/design_system/selection/choice_option.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::billing {

QVariantList BillingTexts::sideOptions() {
  QVariantList out;
  // The bridge's index check ends the loop, so the list follows the enumeration's range.
  for (qint32 i = 0; bridge::isLimbSideIndex(i); ++i) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{i, l10n::limbSide(static_cast<bridge::LimbSide>(i))}));
  }
  return out;
}

}  // namespace tavrel::client::billing
