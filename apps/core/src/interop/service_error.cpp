/*
 * Builds service errors and turns them into the CoreError reported to callers. Each factory pairs
 * a kind with the payload type belonging to it, and the conversion switches on the kind to read
 * that same type back. A kind and its payload therefore have to be changed together, in the
 * factory and in the switch.
 */
#include "interop/service_error.h"

#include <utility>

#include "foundation/errors/carried_value.h"

namespace tavrel::core {

ServiceError ServiceError::data_directory(std::string system_text) {
  ServiceError error(Kind::kDataDirectory);
  error.payload_ = std::move(system_text);
  return error;
}

ServiceError ServiceError::vault(VaultError vault_error) {
  ServiceError error(Kind::kVault);
  error.payload_ = std::move(vault_error);
  return error;
}

ServiceError ServiceError::storage(StorageError storage_error) {
  ServiceError error(Kind::kStorage);
  error.payload_ = std::move(storage_error);
  return error;
}

// Holds the same payload type as a storage failure; only the kind differs, which is enough to make
// the two compare unequal.
ServiceError ServiceError::preference_storage(StorageError storage_error) {
  ServiceError error(Kind::kPreferenceStorage);
  error.payload_ = std::move(storage_error);
  return error;
}

ServiceError ServiceError::preference(PreferenceError preference_error) {
  // The too-long case returns before storage_error() is asked for, and its payload stays empty.
  if (preference_error.kind() == PreferenceError::Kind::kTooLong) {
    return ServiceError(Kind::kPreferenceTooLong);
  }
  return preference_storage(std::move(preference_error).storage_error());
}

ServiceError ServiceError::document(DocumentError document_error) {
  ServiceError error(Kind::kDocument);
  error.payload_ = std::move(document_error);
  return error;
}

ServiceError ServiceError::procedure_log(procedure_log::ProcedureLogError procedure_log_error) {
  ServiceError error(Kind::kProcedureLog);
  error.payload_ = std::move(procedure_log_error);
  return error;
}

ServiceError ServiceError::relay_address(RelayUrlProblem problem) {
  ServiceError error(Kind::kRelayAddress);
  error.payload_ = problem;
  return error;
}

CoreError into_core_error(ServiceError&& error) {
  // Moving into a local leaves the caller's error moved-from, so it should not be converted a
  // second time.
  ServiceError consumed = std::move(error);
  switch (consumed.kind_) {
    case ServiceError::Kind::kNoUnlockedSession:
      return core_error(CoreErrorCode::locked);
    case ServiceError::Kind::kInvalidInput:
      return core_error(CoreErrorCode::invalidInput);
    case ServiceError::Kind::kDevicesAway:
      return core_error(CoreErrorCode::devicesAway);
    case ServiceError::Kind::kEraseUnconfirmed:
      return core_error(CoreErrorCode::eraseUnconfirmed);
    case ServiceError::Kind::kDataDirectory:
      return core_error(CoreErrorCode::storage, carried_value<std::string>(consumed.payload_));
    case ServiceError::Kind::kVault:
      return core_error_from_vault(carried_value<VaultError>(consumed.payload_));
    // Both kinds carry a StorageError, so they share one branch and can no longer be told apart
    // after conversion.
    case ServiceError::Kind::kStorage:
    case ServiceError::Kind::kPreferenceStorage:
      return core_error(CoreErrorCode::storage,
                        carried_value<StorageError>(consumed.payload_).message());
    case ServiceError::Kind::kPreferenceTooLong:
      return core_error(CoreErrorCode::invalidInput);
    case ServiceError::Kind::kDocument:
      return core_error(CoreErrorCode::storage,
                        document_error_text(carried_value<DocumentError>(consumed.payload_)));
    case ServiceError::Kind::kProcedureLog:
      return core_error_from_procedure_log(
          carried_value<procedure_log::ProcedureLogError>(consumed.payload_));
    case ServiceError::Kind::kRelayAddress:
      // Only kInsecure gives insecureRelayUrl; every other problem becomes invalidRelayUrl.
      return core_error(carried_value<RelayUrlProblem>(consumed.payload_) ==
                                RelayUrlProblem::kInsecure
                            ? CoreErrorCode::insecureRelayUrl
                            : CoreErrorCode::invalidRelayUrl);
  }
  // Every named kind returns above, so this is reached only by a value outside the enumeration.
  // With no default label, compilers can warn when a new kind lacks a case.
  return core_error(CoreErrorCode::internal);
}

CoreError into_core_error(PreferenceError&& error) {
  // Goes through ServiceError so both routes give the same code: a too-long value ends as
  // invalidInput, a failed read or write as storage with its message.
  return into_core_error(ServiceError::preference(std::move(error)));
}

}  // namespace tavrel::core
