// The pricing of a set of coded acts against the nomenclature in use: the
// tariff grid of the profile, the reading of each coded act, the early
// answer when no grid applies, the engine's checks and reminder suggestions,
// and each line's texts and choices.
//
// Thread rules: a pure function over immutable inputs; any thread.
#pragma once

#include <vector>

#include "ccam/reminders/reminder_rules.h"
#include "modules/procedure_log/domain/pricing_records.h"
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"

namespace tavrel::core::procedure_log {

// Never fails; see CcamReference::price_acts.
PricingResult price_coded_acts(const LoadedReference& reference,
                               const std::vector<ccam::ReminderRule>& rules,
                               const PricingRequest& request);

}  // namespace tavrel::core::procedure_log
