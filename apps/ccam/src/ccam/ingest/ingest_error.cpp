/*
 * Maps each failure kind to a fixed text by a plain switch, without using the names, columns or
 * counts that an IngestError carries.
 */
#include "ccam/ingest/ingest_error.h"

namespace ccam::ingest {

std::string_view ingest_error_message(IngestError::Kind kind) {
  // With no default label, a compiler that checks enum switches can point out a kind added without
  // a message.
  switch (kind) {
    case IngestError::Kind::kNotAnArchive:
      return "a given file is not a readable ZIP archive";
    case IngestError::Kind::kTooLarge:
      return "the archive exceeds a size limit";
    case IngestError::Kind::kTooManyEntries:
      return "a ZIP archive has too many entries";
    case IngestError::Kind::kEncryptedEntry:
      return "the archive holds an encrypted entry";
    case IngestError::Kind::kUnsupportedArchive:
      return "the archive uses a ZIP feature that is not supported";
    case IngestError::Kind::kDuplicateTable:
      return "the archive holds a table twice";
    case IngestError::Kind::kMissingTables:
      return "the archive lacks required tables";
    case IngestError::Kind::kMissingColumn:
      return "a table lacks a required column";
    case IngestError::Kind::kBadTable:
      return "a table is not a readable dBase III file";
    case IngestError::Kind::kInvalidValue:
      return "a table field holds an invalid value";
    case IngestError::Kind::kTooFewActs:
      return "the archive holds too few acts in force";
    // Leaves the switch for the final return, which also covers a value outside the enumerators.
    // The view returned refers to a literal and never expires.
    case IngestError::Kind::kIo:
      break;
  }
  return "reading the archive failed";
}

}  // namespace ccam::ingest
