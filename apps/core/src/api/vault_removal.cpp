// Taking the vault off this device (reset) or off every linked device
// (erase everywhere).
#include <chrono>
#include <cstdint>
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/wipe_store.h"
#include "interop/core_state.h"
#include "interop/device_removal.h"
#include "interop/erase_everywhere_operation.h"
#include "interop/session.h"

namespace tavrel::core::vault {
namespace {

// How long the linked devices get to confirm an erase.
constexpr std::chrono::seconds kEraseLimit{20};

// The session handle and the proof of the PIN that both removals start with.
struct ProvenRemoval {
  std::shared_ptr<Session> session;
  VaultLock held;
};

Expected<ProvenRemoval, CoreError> prove_removal(std::string_view pin, const Bytes& device_secret) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  VaultLock held = VaultLock::acquire();
  auto opened = open_vault_slot(core_state()->vault_store, *credential, held);
  if (!opened) return make_unexpected(core_error_from_vault(std::move(opened).error()));
  return ProvenRemoval{std::move(*session), std::move(held)};
}

// Announces the removal, lets go of the session and wipes the store.
Expected<void, CoreError> leave_device(ProvenRemoval removal) {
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
  auto removal = prove_removal(pin, device_secret);
  if (!removal) return make_unexpected(std::move(removal).error());
  return leave_device(std::move(*removal));
}

Expected<void, CoreError> erase_everywhere(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  auto removal = prove_removal(pin, device_secret);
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
