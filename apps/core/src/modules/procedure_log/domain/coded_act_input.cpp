/*
 * Checks the separate fields of one act in turn and builds the coded act from them, stopping at
 * the first breach.
 */
#include "modules/procedure_log/domain/coded_act_input.h"

namespace tavrel::core::procedure_log {

Expected<CodedAct, ValidationError> coded_act_from_input(std::optional<std::uint8_t> activity,
                                                         std::optional<std::uint8_t> phase,
                                                         std::string_view modifiers,
                                                         std::optional<AssociationCode> association,
                                                         std::optional<LimbSide> side) {
  // An absent activity passes and stays absent; 0 is refused here, although a phase of 0 is
  // accepted below.
  if (activity && (*activity < 1 || *activity > 9))
    return make_unexpected(ValidationError::kCoding);
  if (phase && *phase > 9) return make_unexpected(ValidationError::kCoding);
  Expected<ModifierList, ValidationError> letters = parse_modifier_list(modifiers);
  if (!letters) return make_unexpected(letters.error());
  // Counted before sorted_modifiers runs, so nine equal letters are refused.
  if (letters->size() > kMaxModifiers) return make_unexpected(ValidationError::kCoding);
  return CodedAct{activity, phase, sorted_modifiers(std::move(*letters)), association, side};
}

}  // namespace tavrel::core::procedure_log
