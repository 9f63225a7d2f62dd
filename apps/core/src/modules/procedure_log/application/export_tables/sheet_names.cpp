#include "modules/procedure_log/application/export_tables/sheet_names.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "foundation/text/white_space.h"

namespace tavrel::core::procedure_log {
namespace {

constexpr std::size_t kMaxSheetNameChars = 31;
constexpr std::string_view kDropped = "*/:?[\\]";
constexpr std::string_view kFallbackName = "Export";

// The first `count` characters of `text` (whole characters; bytes that are
// no valid UTF-8 count one each).
std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) {
    end += next_utf8(text.substr(end)).length;
  }
  return text.substr(0, end);
}

std::string lower_case(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

}  // namespace

std::string unique_sheet_name(std::string_view title, const std::vector<std::string>& taken) {
  std::string kept;
  for (const char c : title) {
    if (kDropped.find(c) == std::string_view::npos) kept += c;
  }
  // White space, then apostrophes, at both ends; again while that changes
  // something, so that a title of apostrophes and spaces alone leaves
  // nothing.
  std::string_view name = first_chars(kept, kMaxSheetNameChars);
  for (std::string_view before; before != name;) {
    before = name;
    name = trim_white_space(name);
    while (!name.empty() && name.front() == '\'') name.remove_prefix(1);
    while (!name.empty() && name.back() == '\'') name.remove_suffix(1);
  }
  const std::string base = name.empty() ? std::string(kFallbackName) : std::string(name);

  std::vector<std::string> taken_lower;
  taken_lower.reserve(taken.size());
  for (const std::string& t : taken) taken_lower.push_back(lower_case(t));
  const auto collides = [&](const std::string& candidate) {
    return std::find(taken_lower.begin(), taken_lower.end(), lower_case(candidate)) !=
           taken_lower.end();
  };
  std::string candidate = base;
  for (unsigned n = 2; collides(candidate); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    candidate = std::string(first_chars(base, kMaxSheetNameChars - suffix.size())) + suffix;
  }
  return candidate;
}

}  // namespace tavrel::core::procedure_log
