// Reminder suggestions: the complementary acts worth billing with a priced
// set of acts. A candidate is a complementary act that a billed act's
// activity lists among its associated acts, that a reminder rule selects,
// that is not coded already, and whose addition to the set raises no new
// billing issue (checked by pricing the set again with it).
//
// Thread rules: pure; reads the nomenclature and the rules only.
#pragma once

#include <cstdint>
#include <vector>

#include "ccam/billing/billing_input.h"
#include "ccam/domain/nomenclature.h"
#include "ccam/reminders/reminder_rules.h"

namespace ccam {

struct ReminderSuggestion {
  // Position of the triggering act in the input (and of its priced line).
  std::uint64_t act_index;
  ActCode code;

  friend bool operator==(const ReminderSuggestion&, const ReminderSuggestion&) = default;
};

// In the order of the triggering acts, then of their activity's associated
// acts; each code at most once and never one the input codes.
std::vector<ReminderSuggestion> suggest_reminders(const Nomenclature& nomenclature,
                                                  const std::vector<ReminderRule>& rules,
                                                  const BillingInput& input);

// 1 January of the year before `date`'s, or `date` itself when that day is
// outside the calendar's range.
Date previous_year_start(const Date& date);

}  // namespace ccam
