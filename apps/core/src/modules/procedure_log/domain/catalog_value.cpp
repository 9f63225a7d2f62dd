/*
 * Turns typed catalog text into a validated value, and that value into a key and an id. Validation
 * cleans the label and normalises the code, the matching key takes the code or else the folded
 * label, and the id hashes the kind together with that key. An id should be derived from a
 * validated value, since a code left in lower case would give another id. Upper-casing hands ICU
 * runs of valid characters in UTF-16 and copies invalid bytes between them. The tag colour choice
 * stands apart and reads only stored entries.
 */
#include "modules/procedure_log/domain/catalog_value.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <vector>

#include "crypto/blake3.h"
#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {

namespace {

// The macro checks neither room nor value, so `c` must be a code point; the buffer holds the
// longest UTF-8 form.
void append_utf8(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, static_cast<std::size_t>(length));
}

// The full upper-case mapping (root locale, no language rules) of the UTF-16
// run `run`, appended to `out` as UTF-8. An unmappable run (which ICU only
// reports when out of memory) is appended unchanged.
void append_upper(std::string& out, const std::vector<UChar>& run) {
  if (run.empty()) return;
  // Full upper-casing can lengthen text, as "ß" becomes "SS", so the buffer starts larger than the
  // run: 5 units get room for 23.
  std::vector<UChar> upper(run.size() * 3 + 8);
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length =
      u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), run.data(),
                   static_cast<std::int32_t>(run.size()), "", &status);
  // On overflow ICU still gives the full length needed, so one resize is enough. The status is
  // reset first because ICU functions do nothing when it already holds a failure.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    upper.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    length = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), run.data(),
                          static_cast<std::int32_t>(run.size()), "", &status);
  }
  const std::vector<UChar>& source = U_SUCCESS(status) ? upper : run;
  const std::int32_t count = U_SUCCESS(status) ? length : static_cast<std::int32_t>(run.size());
  std::int32_t i = 0;
  while (i < count) {
    UChar32 c = 0;
    // U16_NEXT moves `i` itself, by two units for a surrogate pair, so the loop has no increment
    // of its own.
    U16_NEXT(source.data(), i, count, c);
    append_utf8(out, c);
  }
}

// Upper-cases the valid characters of `text`; invalid bytes stay as they are.
std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::vector<UChar> run;
  while (!text.empty()) {
    const Utf8Step step = next_utf8(text);
    if (step.valid) {
      // A valid step is a scalar value, so it always fits in two units.
      UChar units[2];
      std::int32_t n = 0;
      U16_APPEND_UNSAFE(units, n, static_cast<UChar32>(step.character));
      run.insert(run.end(), units, units + n);
    } else {
      // The pending run goes out first, so that the invalid bytes keep their place among the
      // characters around them.
      append_upper(out, run);
      run.clear();
      out.append(text.substr(0, step.length));
    }
    text.remove_prefix(step.length);
  }
  // Text after the last invalid byte, or all of it when every byte is valid, is still waiting in
  // `run`.
  append_upper(out, run);
  return out;
}

}  // namespace

std::string normalize_catalog_code(std::string_view code) {
  const std::optional<std::string> cleaned = clean_text(code);
  if (!cleaned) return std::string();
  return upper_case(*cleaned);
}

Expected<CatalogValue, ValidationError> validate_catalog_entry(
    CatalogKind kind, std::string_view label, const std::optional<std::string>& code) {
  CatalogValue value{kind, clean_text(label).value_or(std::string()), std::nullopt};
  const std::size_t limit =
      kind == CatalogKind::codification ? kCodificationLabelLimit : kCatalogLabelLimit;
  // Length is tested before presence: a codification entry with an overlong label and no code
  // reports the label.
  if (scalar_count(value.label) > limit) return make_unexpected(ValidationError::kLabelTooLong);
  if (kind == CatalogKind::codification) {
    std::string normalized = code ? normalize_catalog_code(*code) : std::string();
    if (normalized.empty()) return make_unexpected(ValidationError::kActCodeRequired);
    // The limit applies after upper-casing, which can add characters: 24 times "ß" becomes 48 and
    // is refused.
    if (scalar_count(normalized) > kCatalogCodeLimit) {
      return make_unexpected(ValidationError::kActCodeTooLong);
    }
    value.code = std::move(normalized);
  } else if (value.label.empty()) {
    return make_unexpected(ValidationError::kLabelRequired);
  }
  return value;
}

std::string catalog_matching_key(const CatalogValue& value) {
  // With a code the label plays no part: two codification values with one code and different
  // labels share a key, and so an id.
  return value.code ? *value.code : text::fold_search_text(value.label);
}

std::string catalog_matching_key(const CatalogEntry& entry) {
  return entry.code ? *entry.code : text::fold_search_text(entry.label);
}

crypto::Uuid derive_catalog_item_id(const CatalogValue& value) {
  std::string material(stored_name(value.kind));
  material.push_back(':');
  material.append(catalog_matching_key(value));
  std::array<std::uint8_t, 32> digest{};
  ::crypto::blake3_derive_key(
      kCatalogItemIdContext,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(material.data()),
                                    material.size()),
      digest);
  crypto::Uuid::Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = digest[i];
  // Each mask clears only the bits that are then set: 0x3C becomes 0x8C here, and 0xFF becomes
  // 0xBF in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return crypto::Uuid(bytes);
}

TagColor pick_next_tag_color(std::span<const CatalogEntry> entries) {
  // The size rests on gray being the last TagColor; a colour added after it would index past
  // `counts`.
  constexpr std::size_t kColorCount = static_cast<std::size_t>(TagColor::gray) + 1;
  std::array<std::size_t, kColorCount> counts{};
  bool any = false;
  for (const CatalogEntry& entry : entries) {
    if (entry.kind != CatalogKind::tag || entry.archived || !entry.color) continue;
    ++counts[static_cast<std::size_t>(*entry.color)];
    any = true;
  }
  if (!any) return TagColor::blue;
  std::size_t best = 0;
  for (std::size_t i = 1; i < kColorCount; ++i) {
    // With blue used twice, teal once and no other colour in use, green is picked, the first of
    // those at 0.
    if (counts[i] < counts[best]) best = i;
  }
  return static_cast<TagColor>(best);
}

}  // namespace tavrel::core::procedure_log
