// Bringing a vault onto the device: creating a new one, or restoring one
// from its recovery code.
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/vault/new_vault_record.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::vault {
namespace {

// A vault whose creation failed after its record was stored would be one
// that nobody can open (its device secret and recovery code were never
// handed out): the session is taken out and every table but the device
// preferences cleared, which also refuses any store made for it.
void abandon_new_vault(CoreState& state) {
  state.session.remove();
  // On a failure here the original error is still the one to report; the
  // next creation then finds the record and refuses, as for any vault.
  (void)clear_all_but_preferences(*state.database);
}

}  // namespace

Expected<Enrollment, CoreError> create_vault(std::string&& pin) {
  WipeOnReturn wiped(pin);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  const VaultLock held = VaultLock::acquire();
  auto created = prepare_new_vault(state->vault_store, pin, held);
  if (!created) return make_unexpected(core_error_from_vault(std::move(created).error()));

  auto opened = open_session(*state, std::move(created->master_key), created->vault_id);
  if (!opened) {
    abandon_new_vault(*state);
    return make_unexpected(into_core_error(std::move(opened).error()));
  }
  std::shared_ptr<Session> session = state->session.current();
  if (!session) {
    abandon_new_vault(*state);
    return make_unexpected(into_core_error(ServiceError(ServiceError::Kind::kNoUnlockedSession)));
  }
  auto seeded = procedure_log::seed_default_catalogs(*session->services);
  session.reset();
  if (!seeded) {
    abandon_new_vault(*state);
    return make_unexpected(core_error_from_procedure_log(std::move(seeded).error()));
  }
  return Enrollment{std::move(created->device_secret), std::move(created->recovery_code), false};
}

Expected<Enrollment, CoreError> restore_vault(std::string&& recovery_code, std::string&& pin,
                                              bool replace) {
  WipeOnReturn wiped(recovery_code, pin);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  const VaultLock held = VaultLock::acquire();
  state->session.remove();
  auto restored = restore_vault_record(state->vault_store, recovery_code, pin, replace, held);
  if (!restored) return make_unexpected(core_error_from_vault(std::move(restored).error()));
  CreatedVault& created = restored->created;
  auto opened = open_session(*state, std::move(created.master_key), created.vault_id);
  if (!opened) return make_unexpected(into_core_error(std::move(opened).error()));
  return Enrollment{std::move(created.device_secret), std::move(created.recovery_code),
                    restored->replaced};
}

}  // namespace tavrel::core::vault
