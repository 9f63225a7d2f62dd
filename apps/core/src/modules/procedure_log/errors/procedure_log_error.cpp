#include "modules/procedure_log/errors/procedure_log_error.h"

#include <utility>

#include "foundation/errors/carried_value.h"
#include "foundation/errors/file_not_written.h"

namespace tavrel::core::procedure_log {
namespace {

std::string join_names(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

}  // namespace

ProcedureLogError ProcedureLogError::validation(ValidationError validation_error) {
  ProcedureLogError error(Kind::kValidation);
  error.payload_ = validation_error;
  return error;
}

ProcedureLogError ProcedureLogError::with_text(Kind kind, std::string text) {
  ProcedureLogError error(kind);
  error.payload_ = std::move(text);
  return error;
}

ProcedureLogError ProcedureLogError::backup(BackupError backup_error) {
  ProcedureLogError error(Kind::kBackup);
  error.payload_ = std::move(backup_error);
  return error;
}

ProcedureLogError ProcedureLogError::reference_file_incomplete(
    std::vector<std::string> missing_tables) {
  ProcedureLogError error(Kind::kReferenceFileIncomplete);
  error.payload_ = std::move(missing_tables);
  return error;
}

std::string ProcedureLogError::carried_text() const {
  const auto* carried = std::get_if<std::string>(&payload_);
  return carried ? *carried : std::string();
}

std::string ProcedureLogError::message() const {
  const auto text = [this] { return carried_text(); };
  switch (kind_) {
    case Kind::kProcedureNotFound:
      return "the procedure does not exist";
    case Kind::kProcedureDeleted:
      return "the procedure was deleted";
    case Kind::kTemplateNotFound:
      return "the template does not exist";
    case Kind::kCatalogItemNotFound:
      return "the catalog item does not exist";
    case Kind::kCatalogDuplicate:
      return "an identical catalog value exists";
    case Kind::kCatalogItemInUse:
      return "the catalog value is in use";
    case Kind::kCatalogMergeInvalid:
      return "the merge target is not acceptable";
    case Kind::kErasedElsewhere:
      return "the data was erased on another device";
    case Kind::kValidation:
      return std::string(validation_error_message(carried_value<ValidationError>(payload_)));
    case Kind::kInvalidDate:
      return "invalid date";
    case Kind::kStorage:
    case Kind::kReferenceFileStorage:
      return text();
    case Kind::kExportNothingSelected:
      return "nothing is selected to export";
    case Kind::kExportFileNotWritten:
      return std::string(kFileNotWrittenPrefix) + text();
    case Kind::kBackup:
      return carried_value<BackupError>(payload_).message();
    case Kind::kReferenceFileInvalid:
      return "the reference file is invalid";
    case Kind::kReferenceFileIncomplete:
      return "the reference file lacks tables: " +
             join_names(carried_value<std::vector<std::string>>(payload_));
    case Kind::kReferenceFileTooLarge:
      return "the reference file is too large";
    case Kind::kReferenceFileOutdated:
      return "the reference file is older than the one in use";
    case Kind::kDesktopOnly:
      return "this function is offered on desktop only";
  }
  return text();
}

CoreError core_error_from_procedure_log(ProcedureLogError&& error) {
  ProcedureLogError consumed = std::move(error);
  using Kind = ProcedureLogError::Kind;
  switch (consumed.kind_) {
    case Kind::kProcedureNotFound:
    case Kind::kProcedureDeleted:
    case Kind::kTemplateNotFound:
    case Kind::kCatalogItemNotFound:
      return core_error(CoreErrorCode::notFound);
    case Kind::kCatalogDuplicate:
      return core_error(CoreErrorCode::catalogDuplicate);
    case Kind::kCatalogItemInUse:
      return core_error(CoreErrorCode::catalogItemInUse);
    case Kind::kCatalogMergeInvalid:
      return core_error(CoreErrorCode::catalogMergeInvalid);
    case Kind::kErasedElsewhere:
      return core_error(CoreErrorCode::erasedElsewhere);
    case Kind::kValidation:
      return core_error(validation_error_code(carried_value<ValidationError>(consumed.payload_)));
    case Kind::kInvalidDate:
      return core_error(CoreErrorCode::invalidDate);
    case Kind::kStorage:
    case Kind::kReferenceFileStorage:
      return core_error(CoreErrorCode::storage, consumed.carried_text());
    case Kind::kExportNothingSelected:
      return core_error(CoreErrorCode::invalidInput);
    case Kind::kExportFileNotWritten:
      return core_error(CoreErrorCode::internal, consumed.message());
    case Kind::kBackup:
      return core_error_from_backup(carried_value<BackupError>(consumed.payload_));
    case Kind::kReferenceFileInvalid:
      return core_error(CoreErrorCode::invalidReferenceFile);
    case Kind::kReferenceFileIncomplete:
      return core_error(CoreErrorCode::incompleteReferenceFile,
                        join_names(carried_value<std::vector<std::string>>(consumed.payload_)));
    case Kind::kReferenceFileTooLarge:
      return core_error(CoreErrorCode::referenceFileTooLarge);
    case Kind::kReferenceFileOutdated:
      return core_error(CoreErrorCode::outdatedReferenceFile);
    case Kind::kDesktopOnly:
      return core_error(CoreErrorCode::desktopOnly);
  }
  return core_error(CoreErrorCode::internal, consumed.message());
}

}  // namespace tavrel::core::procedure_log
