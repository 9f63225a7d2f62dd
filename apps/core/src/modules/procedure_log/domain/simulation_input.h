#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bridge_date.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

// A free set of coded acts to price, as the CCAM simulator sends it: act
// codes as typed, dates as sent (core::CalendarDate, checked by the
// operation). Fields are in their frozen bridge order.
namespace tavrel::core::procedure_log {

// Plain value type.
struct SimulatedActInput {
  // The act code as typed; an unknown or malformed one is priced as an issue.
  std::string code;
  std::optional<std::uint8_t> activity;
  std::optional<std::uint8_t> phase;
  // Read as a billed act's modifiers (parse_modifier_list).
  std::string modifiers;
  std::optional<AssociationCode> association;
  std::optional<LimbSide> side;

  friend bool operator==(const SimulatedActInput&, const SimulatedActInput&) = default;
};

// Plain value type.
struct SimulationInput {
  core::CalendarDate date;
  // Absent: the stored profile.
  std::optional<BillingProfile> profile;
  std::optional<core::CalendarDate> birth_date;
  std::optional<Sex> sex;
  std::vector<SimulatedActInput> acts;
  // The set is coded for both sides: twin acts take opposite sides.
  bool bilateral = false;

  friend bool operator==(const SimulationInput&, const SimulationInput&) = default;
};

}  // namespace tavrel::core::procedure_log
