/*
 * Turns text or numbers into the code value types, or returns a CodeError. The text parsers trim
 * white space, then pass the result to the function that checks the shape or range and builds the
 * value, so a limit such as 1 to 9 is written once. Activities and phases share an 8-bit decimal
 * reader. For these two, the error carries the received text when reading fails, but the plain
 * number when the range check fails.
 */
#include "ccam/domain/codes.h"

#include <optional>

#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

namespace ccam {
namespace {

// An unsigned 8-bit decimal: an optional single '+', then one or more ASCII
// digits (leading zeros allowed), at most 255.
std::optional<std::uint8_t> read_u8_decimal(std::string_view text) {
  // Just one sign is removed: "+5" reads as 5, while "+" ends up empty and "++5" stops at the
  // second sign.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Testing after each digit keeps the accumulator small however long the text is. "007" gives
    // 7, and "256" is refused at its last digit.
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

bool is_act_code_shape(std::string_view bytes) {
  if (bytes.size() != 7) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (bytes[i] < 'A' || bytes[i] > 'Z') return false;
  }
  for (std::size_t i = 4; i < 7; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  }
  return true;
}

tavrel::Expected<ActCode, CodeError> ActCode::from_bytes(std::string_view bytes) {
  // The shape check also guarantees the seven bytes that the copy loop below reads.
  if (!is_act_code_shape(bytes)) {
    return tavrel::make_unexpected(CodeError{std::string(bytes), kActCodeField});
  }
  ActCode code;
  for (std::size_t i = 0; i < 7; ++i) code.bytes_[i] = bytes[i];
  return code;
}

tavrel::Expected<ActCode, CodeError> parse_act_code(std::string_view text) {
  std::string upper(tavrel::text::trim_white_space(text));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  auto code = ActCode::from_bytes(upper);
  // The error from from_bytes would hold the trimmed, upper-cased copy, so a new one is made with
  // the text as received.
  if (!code) return tavrel::make_unexpected(CodeError{std::string(text), kActCodeField});
  return code;
}

tavrel::Expected<ModifierCode, CodeError> modifier_code(char32_t c) {
  // Folding comes before the range test, so 'k' and 'K' give the same modifier. Just ASCII letters
  // are folded; an accented letter is refused.
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) {
    return ModifierCode(static_cast<char>(c));
  }
  // The refused character written as UTF-8 (a value that is no scalar value
  // is written as U+FFFD).
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string utf8;
  if (c < 0x80) {
    utf8.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 is written as C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
    utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (c >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return tavrel::make_unexpected(CodeError{std::move(utf8), kModifierCodeField});
}

tavrel::Expected<ModifierCode, CodeError> parse_modifier_code(std::string_view text) {
  const std::string_view trimmed = tavrel::text::trim_white_space(text);
  if (!trimmed.empty()) {
    const tavrel::text::Utf8Step step = tavrel::text::next_utf8(trimmed);
    // The decoded character must span the whole trimmed text, so "AB" is refused here and reported
    // in full, not as its first letter.
    if (step.valid && step.length == trimmed.size()) return modifier_code(step.character);
  }
  return tavrel::make_unexpected(CodeError{std::string(text), kModifierCodeField});
}

tavrel::Expected<ActivityCode, CodeError> activity_code(std::uint8_t n) {
  // Zero is refused here, whereas phase_code accepts it.
  if (n < 1 || n > 9) {
    return tavrel::make_unexpected(CodeError{std::to_string(n), kActivityCodeField});
  }
  return ActivityCode(n);
}

tavrel::Expected<PhaseCode, CodeError> phase_code(std::uint8_t n) {
  if (n > 9) return tavrel::make_unexpected(CodeError{std::to_string(n), kPhaseCodeField});
  return PhaseCode(n);
}

tavrel::Expected<AssociationCode, CodeError> association_code(std::uint8_t official) {
  if (official < 1 || official > 5) {
    return tavrel::make_unexpected(CodeError{std::to_string(official), kAssociationCodeField});
  }
  // Held one lower than the official number, which official() adds back: 5 is stored as 4.
  return AssociationCode(static_cast<std::uint8_t>(official - 1));
}

tavrel::Expected<ActivityCode, CodeError> parse_activity_code(std::string_view text) {
  const auto n = read_u8_decimal(tavrel::text::trim_white_space(text));
  if (!n) return tavrel::make_unexpected(CodeError{std::string(text), kActivityCodeField});
  // " 012 " reads as 12 and is refused here with the value "12"; "300" already failed above and is
  // reported as received.
  return activity_code(*n);
}

tavrel::Expected<PhaseCode, CodeError> parse_phase_code(std::string_view text) {
  const auto n = read_u8_decimal(tavrel::text::trim_white_space(text));
  if (!n) return tavrel::make_unexpected(CodeError{std::string(text), kPhaseCodeField});
  return phase_code(*n);
}

std::string act_code_text(const ActCode& code) { return std::string(code.text()); }

std::string act_code_debug(const ActCode& code) {
  return "ActCode(" + std::string(code.text()) + ")";
}

}  // namespace ccam
