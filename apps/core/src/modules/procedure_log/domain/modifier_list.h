#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/validation_error.h"

namespace tavrel::core::procedure_log {

// The modifiers of one billed act: one character per modifier code, each an
// ASCII capital letter or digit, in the order given.
using ModifierList = std::vector<char>;

// Reads a modifiers text: characters with the Unicode White_Space property
// are skipped, ASCII a to z count as A to Z, and every other character is one
// modifier code, which must be A to Z or 0 to 9. Returns the codes in text
// order, repeats included (an empty or all-space text gives an empty list).
// Errors: ValidationError::kCoding at the first character that is no
// modifier code (invalid UTF-8 included); nothing partial is returned. The
// limit of 8 modifiers, the sorting and the removal of repeats belong to the
// callers. Any thread.
tavrel::Expected<ModifierList, ValidationError> parse_modifier_list(std::string_view text);

// The characters of `modifiers` one after the other, in list order (empty for
// an empty list). Cannot fail.
std::string modifier_text(const ModifierList& modifiers);

// `modifiers` sorted by character code with repeats removed: the form in
// which a billed act's modifiers are stored and compared. Cannot fail.
ModifierList sorted_modifiers(ModifierList modifiers);

}  // namespace tavrel::core::procedure_log
