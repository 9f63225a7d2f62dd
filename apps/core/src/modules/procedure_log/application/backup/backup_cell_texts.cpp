/*
 * Turns domain values into the texts and cells of an exported workbook. A missing value travels as
 * an empty optional, which text_cell then writes as an empty cell. Catalog references are looked
 * up in the given index, and ids it lacks are skipped without an error. Long texts are cut between
 * characters, with the first piece returned to the caller and the rest added to the rows it passes
 * in.
 */
#include "modules/procedure_log/application/backup/backup_cell_texts.h"

#include <chrono>
#include <cstdio>

#include "modules/procedure_log/application/backup/backup_workbook_format.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "tavrel_shared/text/utf8.h"

namespace tavrel::core::procedure_log {
namespace {

// The byte length of the first `chars` characters of `text` (all of it when
// shorter); an invalid byte counts as one character.
std::size_t prefix_bytes(std::string_view text, std::size_t chars) {
  // Counts characters but adds up bytes, so a cut never splits a character: for "aéb" and 2
  // characters the result is 1 + 2 = 3 bytes.
  std::size_t bytes = 0;
  while (chars > 0 && bytes < text.size()) {
    bytes += text::next_utf8(text.substr(bytes)).length;
    --chars;
  }
  return bytes;
}

}  // namespace

std::string_view display_key(const CatalogEntry& item) {
  if (item.kind == CatalogKind::codification && item.code) return *item.code;
  return item.label;
}

std::optional<std::string> format_optional_date(const std::optional<CalendarDate>& date) {
  if (!date) return std::nullopt;
  return calendar_date_text(*date);
}

std::string format_timestamp(UtcTime time) {
  using namespace std::chrono;
  // floor rounds towards the past, also before 1970, where a plain cast would round towards zero.
  // One nanosecond before the epoch becomes 23:59:59.999 of the day before, so no clock part is
  // negative.
  const auto millis = floor<milliseconds>(time);
  const auto day = floor<days>(millis);
  const year_month_day date{day};
  const hh_mm_ss clock{millis - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%sT%02d:%02d:%02d.%03dZ", calendar_date_text(date).c_str(),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count()));
  return buffer;
}

std::optional<std::string> item_references_text(const CatalogIndex& catalogs,
                                                std::span<const crypto::Uuid> ids) {
  std::string text;
  bool any = false;
  for (const crypto::Uuid& id : ids) {
    const auto found = catalogs.find(id);
    if (found == catalogs.end()) continue;
    // The separator depends on the flag, not on `text` being empty, so an item with an empty key
    // still keeps its line.
    if (any) text += '\n';
    text += display_key(found->second);
    any = true;
  }
  if (!any) return std::nullopt;
  return text;
}

std::pair<std::optional<std::string>, std::optional<std::string>> surgery_type_texts(
    const CatalogIndex& catalogs, std::span<const EntrySurgery> surgeries) {
  std::string types;
  std::string sides;
  bool any_type = false;
  bool any_side = false;
  for (const EntrySurgery& surgery : surgeries) {
    const auto found = catalogs.find(surgery.surgery_type_id);
    // An unknown type is skipped in both texts, which keeps their lines paired. A on the left, an
    // unknown type, then C without a side give "A\nC" and "left\n-".
    if (found == catalogs.end()) continue;
    if (any_type) {
      types += '\n';
      sides += '\n';
    }
    types += display_key(found->second);
    sides += surgery.side ? stored_name(*surgery.side) : backup_format::kNoSideText;
    any_type = true;
    any_side = any_side || surgery.side.has_value();
  }
  std::pair<std::optional<std::string>, std::optional<std::string>> texts;
  if (any_type) texts.first = std::move(types);
  // When no known type has a side, the collected "-" lines are discarded.
  if (any_side) texts.second = std::move(sides);
  return texts;
}

std::optional<std::string> split_text_cell(TextPartRows& parts, const crypto::Uuid& owner,
                                           std::string_view field, std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t cut = prefix_bytes(text, backup_format::kTextPieceChars);
  std::string first(text.substr(0, cut));
  text.remove_prefix(cut);
  // Part numbers start at 1 because the first piece stays in the text's own cell. A text of 70,000
  // characters leaves 32,767 there, then makes part 1 with 32,767 and part 2 with 4,466.
  for (std::int64_t part = 1; !text.empty(); ++part) {
    cut = prefix_bytes(text, backup_format::kTextPieceChars);
    parts.push_back({cell::Text{owner.to_string()}, cell::Text{std::string(field)},
                     cell::Integer{part}, cell::Text{std::string(text.substr(0, cut))}});
    text.remove_prefix(cut);
  }
  return first;
}

ExportCell text_cell(const std::optional<std::string>& text) {
  if (!text) return cell::Empty{};
  return text_cell(std::string_view(*text));
}

// A std::string converts equally well to the optional and to the view, so without this overload
// the call would be ambiguous. The explicit view is needed, as passing `text` itself would call
// this same function endlessly.
ExportCell text_cell(const std::string& text) { return text_cell(std::string_view(text)); }

ExportCell text_cell(std::string_view text) {
  if (text.empty()) return cell::Empty{};
  return cell::Text{std::string(text)};
}

}  // namespace tavrel::core::procedure_log
