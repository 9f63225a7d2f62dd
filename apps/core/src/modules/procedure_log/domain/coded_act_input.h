#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/modifier_list.h"

namespace tavrel::core::procedure_log {

// Most modifier characters one act may carry, counted before repeats are
// removed.
inline constexpr std::size_t kMaxModifiers = 8;

// The coding of one act beside the act itself, as it is stored and priced:
// what a billed act of a procedure and an act of a simulation share. Plain
// value type.
struct CodedAct {
  std::optional<std::uint8_t> activity;
  std::optional<std::uint8_t> phase;
  // Sorted, each once.
  ModifierList modifiers;
  std::optional<AssociationCode> association;
  std::optional<LimbSide> side;

  friend bool operator==(const CodedAct&, const CodedAct&) = default;
};

// The coded act of the given fields: an activity, when given, 1 to 9; a
// phase, when given, 0 to 9; the modifiers text read by parse_modifier_list,
// at most kMaxModifiers characters, then sorted with repeats removed; the
// association and side as given.
// Errors: ValidationError::kCoding (reported as invalidActCoding) for any
// breach. Any thread.
Expected<CodedAct, ValidationError> coded_act_from_input(std::optional<std::uint8_t> activity,
                                                         std::optional<std::uint8_t> phase,
                                                         std::string_view modifiers,
                                                         std::optional<AssociationCode> association,
                                                         std::optional<LimbSide> side);

}  // namespace tavrel::core::procedure_log
