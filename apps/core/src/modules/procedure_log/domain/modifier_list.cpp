#include "modules/procedure_log/domain/modifier_list.h"

#include <algorithm>

#include "foundation/text/white_space.h"

namespace tavrel::core::procedure_log {

tavrel::Expected<ModifierList, ValidationError> parse_modifier_list(std::string_view text) {
  ModifierList codes;
  while (!text.empty()) {
    const Utf8Step step = next_utf8(text);
    text.remove_prefix(step.length);
    if (step.valid && is_white_space(step.character)) continue;
    char32_t c = step.valid ? step.character : char32_t{0xFFFD};
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (!((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))) {
      return tavrel::make_unexpected(ValidationError::kCoding);
    }
    codes.push_back(static_cast<char>(c));
  }
  return codes;
}

std::string modifier_text(const ModifierList& modifiers) {
  return std::string(modifiers.begin(), modifiers.end());
}

ModifierList sorted_modifiers(ModifierList modifiers) {
  std::sort(modifiers.begin(), modifiers.end());
  modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());
  return modifiers;
}

}  // namespace tavrel::core::procedure_log
