// What the pricing engine prices: a coded set of acts with the procedure
// date, the patient and the practitioner's tariff grid.
//
// Thread rules: plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ccam/domain/codes.h"
#include "ccam/domain/date.h"
#include "ccam/domain/nomenclature.h"

namespace ccam {

// Bridge order: frozen.
enum class LimbSide : std::uint8_t { kLeft = 0, kRight = 1 };

struct CodedAct {
  ActCode code;
  std::optional<ActivityCode> activity;
  std::optional<PhaseCode> phase;
  // As given: order and repetitions do not matter.
  std::vector<ModifierCode> modifiers;
  std::optional<AssociationCode> association;
  std::optional<LimbSide> side;
};

struct BillingInput {
  // In the procedure's order; the result has one line per act.
  std::vector<CodedAct> acts;
  Date date{};
  std::optional<Date> birth_date;
  std::optional<Sex> sex;
  // The tariff grid of the practitioner's profile at the date.
  std::uint16_t grid = 0;
  // The activity of an act that names none (4 for an anaesthetist, 1
  // otherwise).
  ActivityCode default_activity = *activity_code(1);
};

}  // namespace ccam
