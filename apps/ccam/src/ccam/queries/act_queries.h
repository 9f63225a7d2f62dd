// Act queries as of a date: an activity of a version, the modifiers allowed
// on an act with their rates in a grid, the rate of one modifier, the tariff
// rows of a version and the text of a grid number.
//
// Thread rules: read-only over an immutable nomenclature; any thread.
// Pointers returned point into the nomenclature and live as long as it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccam/domain/nomenclature.h"

namespace ccam {

// A modifier allowed on an activity, with the rate in force in the grid
// asked for (null when the nomenclature has none).
struct AllowedModifier {
  ModifierCode code;
  const ModifierRate* rate = nullptr;
};

// The modifiers of one activity of a version.
struct ActivityModifiers {
  ActivityCode activity;
  // In the activity's stored order.
  std::vector<PhaseCode> phases;
  // '0'-'9' then 'A'-'Z'.
  std::vector<AllowedModifier> modifiers;
};

// One tariff of a version: a phase's base price in a grid.
struct TariffRow {
  std::uint16_t grid = 0;
  ActivityCode activity;
  PhaseCode phase;
  std::int64_t amount = 0;  // cents

  friend bool operator==(const TariffRow&, const TariffRow&) = default;
};

// The first activity of `version` with `code`, or null.
const Activity* find_activity(const ActVersion& version, const ActivityCode& code);

// The rate of `modifier` in `grid` in force on `date`, or null.
const ModifierRate* modifier_rate_at(const Nomenclature& nomenclature, const ModifierCode& modifier,
                                     std::uint16_t grid, const Date& date);

// For each activity of the version of `code` in force on `date`, its phases
// and its allowed modifiers with their rates in `grid`; none when the act has
// no version in force.
std::optional<std::vector<ActivityModifiers>> allowed_modifiers(const Nomenclature& nomenclature,
                                                                const ActCode& code,
                                                                const Date& date,
                                                                std::uint16_t grid);

// One row per tariff of each phase of each activity, in stored order.
std::vector<TariffRow> tariff_rows(const ActVersion& version);

// The decimal text of a grid number.
std::string grid_code_text(std::uint16_t grid);

}  // namespace ccam
