#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ccam::ingest {

// The failure of an archive import. The texts are for diagnosis; only the
// failure kind (and, for kMissingTables, the names) reaches the user.
struct IngestError {
  enum class Kind : std::uint8_t {
    kNotAnArchive,        // a given file or nested ZIP cannot be read as a ZIP
    kTooLarge,            // an input, entry or the import's budget is exceeded
    kTooManyEntries,      // one ZIP holds too many entries
    kEncryptedEntry,      // `name`: the entry
    kUnsupportedArchive,  // `text`: the ZIP reader's message
    kDuplicateTable,      // `name`: the upper-case stem
    kMissingTables,       // `missing`: the absent tables, in the required order
    kMissingColumn,       // `name`: table, `column`
    kBadTable,            // `name`: table or entry, `text`: message
    kInvalidValue,        // `name`: table, `column`, `text`: trimmed field text
    kTooFewActs,          // `count`: acts in force
    kIo,                  // `text`: the I/O error's text
  };

  Kind kind = Kind::kIo;
  std::string name;
  std::string column;
  std::string text;
  std::vector<std::string> missing;
  std::uint64_t count = 0;

  static IngestError of(Kind kind) { return IngestError{kind, {}, {}, {}, {}, 0}; }
  static IngestError named(Kind kind, std::string name) {
    return IngestError{kind, std::move(name), {}, {}, {}, 0};
  }
  static IngestError bad_table(std::string table, std::string message) {
    return IngestError{Kind::kBadTable, std::move(table), {}, std::move(message), {}, 0};
  }
  static IngestError invalid_value(std::string table, std::string column, std::string text) {
    return IngestError{
        Kind::kInvalidValue, std::move(table), std::move(column), std::move(text), {}, 0};
  }
  static IngestError missing_column(std::string table, std::string column) {
    return IngestError{Kind::kMissingColumn, std::move(table), std::move(column), {}, {}, 0};
  }
  static IngestError io(std::string text) {
    return IngestError{Kind::kIo, {}, {}, std::move(text), {}, 0};
  }

  friend bool operator==(const IngestError&, const IngestError&) = default;
};

// How the caller of the import classes a failure.
enum class IngestFailureKind : std::uint8_t { kInvalid, kTooLarge, kIncomplete };

inline IngestFailureKind ingest_failure_kind(const IngestError& e) {
  switch (e.kind) {
    case IngestError::Kind::kMissingTables:
      return IngestFailureKind::kIncomplete;
    case IngestError::Kind::kTooLarge:
    case IngestError::Kind::kTooManyEntries:
      return IngestFailureKind::kTooLarge;
    default:
      return IngestFailureKind::kInvalid;
  }
}

// A fixed English message for the kind of failure.
std::string_view ingest_error_message(IngestError::Kind kind);

}  // namespace ccam::ingest
