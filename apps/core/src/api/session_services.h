// The prologue the operations on unlocked data share: the procedure-log
// services of the open session, the reading of an id text, and the one
// CoreError of a procedure-log failure.
// Thread rules: any worker thread.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::api {

using SessionServices = std::shared_ptr<const procedure_log::ProcedureLogServices>;

// The services of the open session, held for the whole call. Errors:
// notInitialized, locked.
inline Expected<SessionServices, CoreError> session_services() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  return SessionServices((*session)->services);
}

// Errors: invalidInput when `text` is no UUID.
inline Expected<crypto::Uuid, CoreError> parse_id(const std::string& text) {
  auto id = crypto::Uuid::parse(text);
  if (!id) return make_unexpected(core_error(CoreErrorCode::invalidInput));
  return *id;
}

// `result` with its failure turned into a CoreError
// (core_error_from_procedure_log).
template <typename T>
Expected<T, CoreError> converted(Expected<T, procedure_log::ProcedureLogError> result) {
  if (!result) return make_unexpected(core_error_from_procedure_log(std::move(result).error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(result).value();
  }
}

}  // namespace tavrel::core::api
