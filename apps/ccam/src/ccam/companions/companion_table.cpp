/*
 * Parses the companion text into two flat lists and answers lookups on them. The parser walks the
 * text line by line, appends the companions of each key to one shared list and records where that
 * key's run ends. A lookup finds the key by binary search and cuts its run out of the shared list,
 * so it relies on the ascending key order that the parser enforces. The first broken rule ends the
 * parse with an error naming its line, and no partial table is returned.
 */
#include "ccam/companions/companion_table.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ccam {

namespace embedded {
extern const char kCompanionsText[];
extern const std::size_t kCompanionsTextSize;
}  // namespace embedded

namespace {

using Kind = CompanionTableError::Kind;

tavrel::Unexpected<CompanionTableError> fail(Kind kind, std::size_t line, std::string value = {},
                                             std::optional<ActCode> code = std::nullopt) {
  return tavrel::make_unexpected(CompanionTableError{kind, line, std::move(value), code});
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "1 to 3 digits . 2 digits" in hundredths, 1 to 10000; none otherwise.
std::optional<std::uint16_t> parse_frequency(std::string_view text) {
  const std::size_t dot = text.find('.');
  // The dot must follow 1 to 3 characters and leave exactly two after it. "12.50" has its dot at 2
  // and size 5, and gives 1250; "12.5" is refused.
  if (dot == std::string_view::npos || dot < 1 || dot > 3 || text.size() != dot + 3) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == dot) continue;
    if (!is_digit(text[i])) return std::nullopt;
    // At most five digits get here, so the value stays at or below 99999 and cannot overflow
    // before the range check.
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (value < 1 || value > 10000) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string_view companion_error_kind_name(Kind kind) {
  switch (kind) {
    case Kind::Malformed:
      return "Malformed";
    case Kind::InvalidCode:
      return "InvalidCode";
    case Kind::InvalidFrequency:
      return "InvalidFrequency";
    case Kind::Unordered:
      return "Unordered";
    case Kind::NoCompanion:
      return "NoCompanion";
    case Kind::TooMany:
      return "TooMany";
    case Kind::SelfReference:
      return "SelfReference";
    case Kind::Repeated:
      return "Repeated";
    case Kind::Unranked:
      return "Unranked";
  }
  return "Unknown";
}

std::string CompanionTableError::diagnostic() const {
  std::string out(companion_error_kind_name(kind));
  out += " { line: ";
  out += std::to_string(line);
  switch (kind) {
    case Kind::InvalidCode:
    case Kind::InvalidFrequency:
      out += ", value: ";
      out += value;
      break;
    case Kind::Repeated:
    case Kind::Unranked:
      out += ", code: ";
      out += code ? act_code_debug(*code) : std::string("none");
      break;
    default:
      break;
  }
  out += " }";
  return out;
}

std::span<const Companion> CompanionTable::get(const ActCode& code) const {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), code,
                             [](const Key& k, const ActCode& c) { return k.code < c; });
  // lower_bound gives the first key not below the code, which may be a greater one, so equality
  // still has to be tested.
  if (it == keys_.end() || it->code != code) return {};
  // A run starts where the previous key's run ends. With ends 3 and 5, the second key owns indices
  // 3 and 4.
  const std::uint32_t begin = it == keys_.begin() ? 0 : std::prev(it)->end;
  return std::span<const Companion>(companions_).subspan(begin, it->end - begin);
}

tavrel::Expected<ActCode, CompanionTableError> parse_companion_code(std::string_view text,
                                                                    std::size_t line) {
  auto code = ActCode::from_bytes(text);
  if (!code) return fail(Kind::InvalidCode, line, std::string(text));
  return *code;
}

tavrel::Expected<CompanionTable, CompanionTableError> parse_companion_table(std::string_view text) {
  std::vector<CompanionTable::Key> keys;
  std::vector<Companion> companions;
  std::size_t line_number = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t feed = text.find('\n', position);
    std::string_view line;
    if (feed == std::string_view::npos) {
      line = text.substr(position);
      position = text.size();
    } else {
      line = text.substr(position, feed - position);
      // Removed before the blank-line test, so a line holding just a carriage return and a line
      // feed counts as empty.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      position = feed + 1;
    }
    ++line_number;
    if (line.empty() || line.front() == '#') continue;

    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return fail(Kind::Malformed, line_number);
    auto key = parse_companion_code(line.substr(0, tab), line_number);
    if (!key) return tavrel::make_unexpected(std::move(key).error());
    // The strict comparison refuses a duplicate key as well as a descending one;
    // CompanionTable::get needs this order for its search.
    if (!keys.empty() && !(keys.back().code < *key)) return fail(Kind::Unordered, line_number);

    // Marks where this key's run starts in the shared list; the ranking test and the item count
    // below are both relative to it.
    const std::size_t first = companions.size();
    std::set<ActCode> seen;
    std::string_view rest = line.substr(tab + 1);
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      const std::string_view item = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      // Doubled or trailing spaces produce empty items, which are skipped and not counted.
      if (item.empty()) continue;

      const std::size_t colon = item.find(':');
      if (colon == std::string_view::npos) {
        return fail(Kind::InvalidFrequency, line_number, std::string(item));
      }
      auto code = parse_companion_code(item.substr(0, colon), line_number);
      if (!code) return tavrel::make_unexpected(std::move(code).error());
      const auto frequency = parse_frequency(item.substr(colon + 1));
      if (!frequency) return fail(Kind::InvalidFrequency, line_number, std::string(item));
      if (*code == *key) return fail(Kind::SelfReference, line_number);
      // A set, so that a hostile line of many items stays n log n.
      if (!seen.insert(*code).second) return fail(Kind::Repeated, line_number, {}, *code);
      // The size test keeps the first item from being compared with the last companion of the
      // previous key. Equal frequencies pass: 12.00 then 12.00 is accepted, 12.00 then 12.01 is
      // not.
      if (companions.size() > first && *frequency > companions.back().frequency) {
        return fail(Kind::Unranked, line_number, {}, *code);
      }
      companions.push_back(Companion{*code, *frequency});
    }
    const std::size_t count = companions.size() - first;
    if (count == 0) return fail(Kind::NoCompanion, line_number);
    // Tested after the whole line is read, so a bad item anywhere on an overlong line is reported
    // before its length.
    if (count > kMaxCompanionsPerKey) return fail(Kind::TooMany, line_number);
    // The end is taken after the items were appended, which makes it exclusive and also the start
    // of the next key's run.
    keys.push_back(CompanionTable::Key{*key, static_cast<std::uint32_t>(companions.size())});
  }
  return CompanionTable(std::move(keys), std::move(companions));
}

std::string_view shipped_companion_text() {
  // The length is passed explicitly, so the view does not depend on a terminating zero.
  return std::string_view(embedded::kCompanionsText, embedded::kCompanionsTextSize);
}

tavrel::Expected<CompanionTable, CompanionTableError> load_companion_table() {
  return parse_companion_table(shipped_companion_text());
}

}  // namespace ccam
