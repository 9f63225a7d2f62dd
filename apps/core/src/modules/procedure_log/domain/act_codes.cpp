#include "modules/procedure_log/domain/act_codes.h"

#include <algorithm>

#include "foundation/text/white_space.h"

namespace tavrel::core::procedure_log {

std::optional<std::string> normalize_act_code(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.size() != 7) return std::nullopt;
  std::string code(trimmed);
  for (std::size_t i = 0; i < code.size(); ++i) {
    char& c = code[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool fits = i < 4 ? (c >= 'A' && c <= 'Z') : (c >= '0' && c <= '9');
    if (!fits) return std::nullopt;
  }
  return code;
}

std::vector<std::string> normalize_act_codes(const std::vector<std::string>& texts) {
  std::vector<std::string> codes;
  for (const std::string& text : texts) {
    if (std::optional<std::string> code = normalize_act_code(text)) {
      codes.push_back(std::move(*code));
    }
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace tavrel::core::procedure_log
