// Taking the vault off this device (reset) or off every linked device
// (erase everywhere).
#include <chrono>
#include <cstdint>
#include <utility>

#include "api/pin_proof.h"
#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/device_removal.h"
#include "interop/erase_everywhere_operation.h"
#include "interop/session.h"
#include "interop/wipe_store.h"

namespace tavrel::core::vault {
namespace {

// How long the linked devices get to confirm an erase.
constexpr std::chrono::seconds kEraseLimit{20};

// Announces the removal, lets go of the session and wipes the store.
Expected<void, CoreError> leave_device(PinProof removal) {
  announce_device_removal(*removal.session);
  removal.session.reset();
  auto wiped = wipe_store(*core_state(), removal.held);
  if (!wiped)
    return make_unexpected(into_core_error(ServiceError::storage(std::move(wiped).error())));
  return {};
}

}  // namespace

Expected<void, CoreError> reset_device(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  auto removal = prove_pin(pin, device_secret);
  if (!removal) return make_unexpected(std::move(removal).error());
  return leave_device(std::move(*removal));
}

Expected<void, CoreError> erase_everywhere(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  auto removal = prove_pin(pin, device_secret);
  if (!removal) return make_unexpected(std::move(removal).error());
  const Session& session = *removal->session;
  const EngineOutcome outcome = run_on_peers_within(
      *session.sync, erase_everywhere_operation(session.documents), kEraseLimit);
  if (outcome.outcome == EngineOutcome::kConfirmed) return leave_device(std::move(*removal));
  // On both refusals the store stays as it is and the session installed;
  // an outcome the engine does not define counts as an unconfirmed erase.
  if (outcome.outcome == EngineOutcome::kDevicesAway) {
    return make_unexpected(into_core_error(ServiceError(ServiceError::Kind::kDevicesAway)));
  }
  return make_unexpected(into_core_error(ServiceError(ServiceError::Kind::kEraseUnconfirmed)));
}

}  // namespace tavrel::core::vault
