#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/errors/core_error.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/errors/backup_error.h"

namespace tavrel::core::procedure_log {

// The failure of a procedure-log service.
// Plain value type; no shared state.
class ProcedureLogError {
 public:
  enum class Kind : std::uint8_t {
    // The not-found kinds.
    kProcedureNotFound,
    kProcedureDeleted,
    kTemplateNotFound,
    kCatalogItemNotFound,
    kCatalogDuplicate,
    kCatalogItemInUse,
    kCatalogMergeInvalid,
    kErasedElsewhere,
    // Carries a ValidationError.
    kValidation,
    kInvalidDate,
    // Carries a text (a storage or document message).
    kStorage,
    kExportNothingSelected,
    // Carries the reason the file could not be written.
    kExportFileNotWritten,
    // Carries a BackupError.
    kBackup,
    kReferenceFileInvalid,
    // Carries the names of the missing tables, in the order found.
    kReferenceFileIncomplete,
    kReferenceFileTooLarge,
    kReferenceFileOutdated,
    // Carries a text.
    kReferenceFileStorage,
    kDesktopOnly,
  };

  ProcedureLogError() = default;
  explicit ProcedureLogError(Kind kind) : kind_(kind) {}

  static ProcedureLogError validation(ValidationError error);
  // For kStorage, kExportFileNotWritten and kReferenceFileStorage.
  static ProcedureLogError with_text(Kind kind, std::string text);
  static ProcedureLogError backup(BackupError error);
  static ProcedureLogError reference_file_incomplete(std::vector<std::string> missing_tables);

  Kind kind() const { return kind_; }

  // The English message of the kind; export failures use their fixed texts
  // ("nothing is selected to export", "the file could not be written: " and
  // the reason), carried failures print their own message.
  std::string message() const;

  friend bool operator==(const ProcedureLogError&, const ProcedureLogError&) = default;

 private:
  friend CoreError core_error_from_procedure_log(ProcedureLogError&& error);

  // The carried text, or empty when the kind was made without one.
  std::string carried_text() const;

  Kind kind_ = Kind::kStorage;
  std::variant<std::monostate, ValidationError, std::string, BackupError, std::vector<std::string>>
      payload_;
};

// Consumes `error` and returns its CoreError by the procedure-log table: a
// validation failure by the ValidationError table, a backup failure by
// core_error_from_backup, texts as detail where the table says so.
CoreError core_error_from_procedure_log(ProcedureLogError&& error);

}  // namespace tavrel::core::procedure_log
