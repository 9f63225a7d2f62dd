// The pairing text: made on a device that holds the vault, read on the one
// that joins it.
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/sync/pairing_text.h"
#include "foundation/sync/relay_url.h"
#include "foundation/sync/sync_settings.h"
#include "foundation/vault/credential_changes.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/service_error.h"
#include "interop/session.h"

namespace tavrel::core::vault {

Expected<std::string, CoreError> pairing_payload(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  std::string code;
  {
    // The inner scope releases the vault lock once the code is out, so reading the session and the
    // sync settings does not hold up other vault operations.
    const VaultLock held = VaultLock::acquire();
    auto revealed = recovery_code_with_pin(state->vault_store, pin, device_secret, held);
    if (!revealed) return make_unexpected(core_error_from_vault(std::move(revealed).error()));
    code = std::move(*revealed);
  }
  // Placed after the move, when the text first holds the code; the returns above leave it empty.
  // The pairing text is built before this guard runs, so wiping does not affect the result.
  WipeOnReturn wiped_code(code);
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto settings = load_sync_settings((*session)->store);
  if (!settings) return make_unexpected(into_core_error(ServiceError::storage(settings.error())));
  return pairing_text(code, *settings);
}

Expected<PairingInfo, CoreError> parse_pairing_payload(std::string_view text) {
  PairingFields fields = read_pairing_text(text);
  // Declared after the fields so that it is destroyed before them and still finds the buffer
  // alive. The parsed code spells the master key and must not linger on a refusal either.
  WipeOnReturn wiped_code(fields.code);
  PairingInfo info;
  {
    auto key = decode_recovery_code(fields.code);
    if (!key) return make_unexpected(core_error(CoreErrorCode::invalidRecoveryCode));
    // Encoding the decoded key again, rather than copying the input, gives one canonical spelling
    // whatever accepted form the text used.
    info.code = encode_recovery_code(*key);
  }
  info.sync = fields.sync;
  // Checked whether or not sync is on: a bad relay address refuses the whole text even when its
  // code is valid, while an absent one just leaves the field empty.
  if (fields.relay) {
    auto checked = check_relay_url(*fields.relay);
    if (!checked) {
      return make_unexpected(into_core_error(ServiceError::relay_address(checked.error())));
    }
    info.relay = std::move(*checked);
  }
  return info;
}

}  // namespace tavrel::core::vault
