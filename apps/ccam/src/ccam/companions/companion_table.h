// The companion-acts table: for each key act, the acts most often coded
// with it, strongest first, each with its share of stays.
//
// Text format (UTF-8, one key per line):
//   KEY<TAB>CODE:FREQ CODE:FREQ ...
// where KEY and CODE are act codes written exactly (four letters A-Z, three
// digits) and FREQ is 1 to 3 digits, a dot and 2 digits (0.01 to 100.00).
// Empty lines and lines whose first byte is '#' are skipped; a carriage
// return before a line feed belongs to the line ending. Keys are strictly
// ascending; a key has 1 to 20 companions with non-increasing frequencies,
// none repeated and none equal to the key.
//
// Thread rules: a parsed table is immutable and may be read from any
// thread; `load_companion_table` parses the embedded text on every call
// (the caller keeps the one table it needs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ccam/domain/codes.h"
#include "expected/expected.h"

namespace ccam {

// One companion of a key act. `frequency` is in hundredths of a percent,
// 1 (0.01 %) to 10000 (100.00 %).
struct Companion {
  ActCode code;
  std::uint16_t frequency;

  friend bool operator==(const Companion&, const Companion&) = default;
};

// Why a companion text was refused. `line` is 1-based and counts every
// line, comments and blank lines included.
struct CompanionTableError {
  enum class Kind {
    Malformed,         // a data line without a tab
    InvalidCode,       // `value`: a key or companion code that is not exactly an act code
    InvalidFrequency,  // `value`: the whole item (no ':' or a bad frequency)
    Unordered,         // a key not strictly greater than the previous key
    NoCompanion,       // a key line without any item
    TooMany,           // a key line with more than 20 items
    SelfReference,     // an item whose code is the key itself
    Repeated,          // `code`: the same companion twice on one line
    Unranked,          // `code`: a frequency above the one before it on the line
  };

  Kind kind;
  std::size_t line;
  std::string value;            // InvalidCode and InvalidFrequency only
  std::optional<ActCode> code;  // Repeated and Unranked only

  // The variant name and its fields, e.g. "Malformed { line: 5 }",
  // "InvalidCode { line: 6, value: abcd001 }",
  // "Repeated { line: 7, code: ActCode(ABCD123) }".
  std::string diagnostic() const;

  friend bool operator==(const CompanionTableError&, const CompanionTableError&) = default;
};

// The name of an error kind, as its diagnostic text starts.
std::string_view companion_error_kind_name(CompanionTableError::Kind kind);

// The parsed table: keys strictly ascending, the companions of all keys in
// one list sliced per key.
class CompanionTable {
 public:
  struct Key {
    ActCode code;
    std::uint32_t end;  // exclusive end of this key's companions
  };

  CompanionTable() = default;
  CompanionTable(std::vector<Key> keys, std::vector<Companion> companions)
      : keys_(std::move(keys)), companions_(std::move(companions)) {}

  // The companions of `code`, strongest first; empty when it is no key. The
  // view lives as long as the table.
  std::span<const Companion> get(const ActCode& code) const;

  const std::vector<Key>& keys() const { return keys_; }
  const std::vector<Companion>& companions() const { return companions_; }

 private:
  std::vector<Key> keys_;
  std::vector<Companion> companions_;
};

// The most companions one key may list.
inline constexpr std::size_t kMaxCompanionsPerKey = 20;

// `text` as an act code, exactly (neither trimmed nor upper-cased), or
// InvalidCode at `line` carrying `text`.
tavrel::Expected<ActCode, CompanionTableError> parse_companion_code(std::string_view text,
                                                                    std::size_t line);

// Parses a whole text; the first refusal is the only result.
tavrel::Expected<CompanionTable, CompanionTableError> parse_companion_table(std::string_view text);

// The message with which the one-time load stops when the embedded table does
// not parse (a broken internal table), followed by the error's diagnostic.
inline constexpr std::string_view kBundledCompanionsInvalid = "the bundled companions are valid";

// The companion text embedded in the core at build time.
std::string_view shipped_companion_text();

// parse_companion_table of the embedded text.
tavrel::Expected<CompanionTable, CompanionTableError> load_companion_table();

}  // namespace ccam
