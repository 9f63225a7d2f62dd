// The question and the answer of pricing a set of coded acts: the acts as the
// user coded them for one procedure or one simulation, and one priced line
// per act with its amounts, choices, issues and suggestions. Plain value
// types owned by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/reference_records.h"

namespace tavrel::core::procedure_log {

// One act as coded; nothing here is checked yet (pricing reads each part and
// treats what it cannot read as not given).
struct PricingAct {
  std::string code;
  // Characters as given; only digits and letters count.
  ModifierList modifiers;
  std::optional<std::uint8_t> activity;
  std::optional<std::uint8_t> phase;
  // 0 to 4 for the official codes 1 to 5.
  std::optional<std::uint8_t> association;
  std::optional<LimbSide> side;

  friend bool operator==(const PricingAct&, const PricingAct&) = default;
};

struct PricingRequest {
  BillingProfile profile;
  CalendarDate date = kEpochDate;
  std::optional<CalendarDate> birth_date;
  std::optional<Sex> sex;
  // In the user's order.
  std::vector<PricingAct> acts;
};

// One issue with its details:
//   outsideHistory: `date` (the start of the tariff history);
//   activityUnavailable, phaseUnavailable: `number`;
//   tooManyModifiers: `number` (the limit);
//   modifierNotAllowed, modifierAgeRestricted, modifierOncePerClaim: `first`
//     (the letter);
//   incompatibleModifiers: `first` and `second` (two letters);
//   incompatibleActs: `first` and `second` (two act codes);
// every other field absent. price_acts never gives profileMissing; the
// pricing of a stored procedure gives it when no billing profile is stored.
struct PricingIssue {
  BillingIssueKind kind = BillingIssueKind::notInReference;
  std::optional<CalendarDate> date;
  std::optional<std::uint8_t> number;
  std::optional<std::string> first;
  std::optional<std::string> second;

  friend bool operator==(const PricingIssue&, const PricingIssue&) = default;
};

struct AppliedModifier {
  // One character.
  std::string letter;
  std::string label;
  // Per mille, 1000 neutral.
  std::uint32_t rate = 1000;
  // Cents.
  std::int64_t amount = 0;

  friend bool operator==(const AppliedModifier&, const AppliedModifier&) = default;
};

struct NumberedChoice {
  std::uint8_t number = 0;
  std::string label;

  friend bool operator==(const NumberedChoice&, const NumberedChoice&) = default;
};

struct ModifierChoice {
  std::string letter;
  std::string label;

  friend bool operator==(const ModifierChoice&, const ModifierChoice&) = default;
};

struct ActSuggestion {
  std::string code;
  std::string label;

  friend bool operator==(const ActSuggestion&, const ActSuggestion&) = default;
};

struct PricingLine {
  // Of the version in force at the date.
  std::optional<std::string> label;
  // The retained activity and phase's price in the grid, in cents.
  std::optional<std::int64_t> base_amount;
  std::vector<AppliedModifier> applied_modifiers;
  std::vector<NumberedChoice> activity_choices;
  std::vector<NumberedChoice> phase_choices;
  std::vector<ModifierChoice> modifier_choices;
  std::vector<PricingIssue> issues;
  std::vector<ActSuggestion> suggestions;
  // Cents, after modifiers and association rate.
  std::int64_t final_amount = 0;
  // Per mille.
  std::uint32_t association_rate = 0;
  std::optional<std::uint8_t> activity;
  std::optional<std::uint8_t> phase;
  bool in_reference = true;
  // The association code was chosen by the rules, not given.
  bool automatic_association = false;
  // The line counts in a total.
  bool billable = false;
  std::optional<ActKind> kind;
  // 0 to 4.
  std::optional<AssociationCode> association;

  friend bool operator==(const PricingLine&, const PricingLine&) = default;
};

struct PricingResult {
  // One per requested act, in the request's order.
  std::vector<PricingLine> lines;
  // Of the set as a whole.
  std::vector<PricingIssue> issues;
  // The grid used; absent when none was in force.
  std::optional<TariffGrid> grid;

  friend bool operator==(const PricingResult&, const PricingResult&) = default;
};

}  // namespace tavrel::core::procedure_log
