#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "foundation/errors/core_error.h"
#include "foundation/errors/document_error.h"
#include "foundation/errors/preference_error.h"
#include "foundation/errors/relay_url_problem.h"
#include "foundation/errors/storage_error.h"
#include "foundation/errors/vault_error.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core {

// What a core operation fails with before it is converted, at the
// operation's edge, into one CoreError.
// Plain value type; no shared state.
class ServiceError {
 public:
  enum class Kind : std::uint8_t {
    kNoUnlockedSession,
    kInvalidInput,
    kDevicesAway,
    kEraseUnconfirmed,
    // Carries the system's message for the failed creation of the data
    // directory.
    kDataDirectory,
    // Carries a VaultError.
    kVault,
    // Carries a StorageError.
    kStorage,
    // A preference value too long; carries nothing.
    kPreferenceTooLong,
    // A preference read or write failed; carries a StorageError.
    kPreferenceStorage,
    // Carries a DocumentError.
    kDocument,
    // Carries a ProcedureLogError.
    kProcedureLog,
    // Carries a RelayUrlProblem.
    kRelayAddress,
  };

  ServiceError() = default;
  explicit ServiceError(Kind kind) : kind_(kind) {}

  static ServiceError data_directory(std::string system_text);
  static ServiceError vault(VaultError error);
  static ServiceError storage(StorageError error);
  static ServiceError preference_storage(StorageError error);
  // The preference kind that matches `error`.
  static ServiceError preference(PreferenceError error);
  static ServiceError document(DocumentError error);
  static ServiceError procedure_log(procedure_log::ProcedureLogError error);
  static ServiceError relay_address(RelayUrlProblem problem);

  Kind kind() const { return kind_; }

  friend bool operator==(const ServiceError&, const ServiceError&) = default;

 private:
  friend CoreError into_core_error(ServiceError&& error);

  Kind kind_ = Kind::kInvalidInput;
  std::variant<std::monostate, std::string, VaultError, StorageError, DocumentError,
               procedure_log::ProcedureLogError, RelayUrlProblem>
      payload_;
};

// Consumes `error` and returns its CoreError by the service table: carried
// vault and procedure-log failures by their own tables, storage, preference
// storage and document failures as code storage with their message as
// detail, the data-directory text as detail unchanged.
CoreError into_core_error(ServiceError&& error);
// Consumes `error` as its ServiceError preference kind does.
CoreError into_core_error(PreferenceError&& error);

}  // namespace tavrel::core
