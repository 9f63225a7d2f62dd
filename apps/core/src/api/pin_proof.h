// The first step of the vault operations that need both the open session
// and the PIN (renewing or adopting a recovery key, removing the vault):
// the PIN and the device secret open the PIN slot while the vault lock is
// held, and the operation goes on under that same lock.
//
// Thread rules: any thread. A proof holds the vault lock until it is
// dropped, so it stays on the thread that made it and lives no longer than
// the operation.
#pragma once

#include <memory>
#include <string_view>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/vault_lock.h"

namespace tavrel::core {
class Session;
}  // namespace tavrel::core

namespace tavrel::core::vault {

// What a proven PIN leaves the operation: the installed session (shared
// with the core state), the credential (wiped when dropped) and the vault
// lock.
struct PinProof {
  std::shared_ptr<Session> session;
  PinCredential credential;
  VaultLock held;
};

// Proves `pin` and `device_secret` against the PIN slot of the vault whose
// session is installed; both stay the caller's to wipe. Errors, in order:
// those of current_session (no core, locked); an invalid PIN format or
// device secret; those of opening the slot (wrong credential, counted;
// locked out; missing record; storage).
Expected<PinProof, CoreError> prove_pin(std::string_view pin, const Bytes& device_secret);

}  // namespace tavrel::core::vault
