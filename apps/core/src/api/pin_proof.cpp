#include "api/pin_proof.h"

#include <utility>

#include "foundation/errors/vault_error.h"
#include "foundation/vault/credential_check.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::vault {

Expected<PinProof, CoreError> prove_pin(std::string_view pin, const Bytes& device_secret) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  VaultLock held = VaultLock::acquire();
  auto opened = open_vault_slot(core_state()->vault_store, *credential, held);
  if (!opened) return make_unexpected(core_error_from_vault(std::move(opened).error()));
  return PinProof{std::move(*session), std::move(*credential), std::move(held)};
}

}  // namespace tavrel::core::vault
