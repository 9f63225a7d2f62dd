#pragma once

#include <cstdint>
#include <optional>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/modifier_list.h"

namespace tavrel::core::procedure_log {

// One billed CCAM act of a procedure. Plain value type.
struct EntryAct {
  // The codification catalog item whose code is the act's CCAM code.
  crypto::Uuid codification_id;
  // Activity number 1 to 9, when given.
  std::optional<std::uint8_t> activity;
  // Phase number 0 to 9, when given.
  std::optional<std::uint8_t> phase;
  // One ASCII capital letter or digit per modifier code.
  ModifierList modifiers;
  std::optional<AssociationCode> association;
  std::optional<LimbSide> side;

  friend bool operator==(const EntryAct&, const EntryAct&) = default;
};

// The name the procedure content uses for the same record.
using BilledAct = EntryAct;

}  // namespace tavrel::core::procedure_log
