// Moving the store to another master key: a new one (renewal) or one
// renewed on another device (adoption). Both end with the core locked.
#include <string>
#include <utility>

#include "api/pin_proof.h"
#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/vault/recovery_code.h"
#include "interop/core_state.h"
#include "interop/reseal_store.h"
#include "interop/session.h"

namespace tavrel::core::vault {

namespace {

// Moves the open session's store to the master key that `next_key` gives
// and gives that key back. The PIN is proven first (counting and lock-out
// apply), so `next_key` runs only then and a wrong PIN is refused before any
// key is made or read; the vault lock is held from the slot's opening to
// the end of the resealing.
template <class NextKey>
Expected<MasterKey, CoreError> reseal_to_key(const std::string& pin, const Bytes& device_secret,
                                             NextKey next_key) {
  auto proof = prove_pin(pin, device_secret);
  if (!proof) return make_unexpected(std::move(proof).error());
  Expected<MasterKey, VaultError> new_key = next_key();
  if (!new_key) return make_unexpected(core_error_from_vault(std::move(new_key).error()));
  auto resealed =
      reseal_store(*core_state(), proof->session->store, proof->credential, *new_key, proof->held);
  if (!resealed) return make_unexpected(into_core_error(std::move(resealed).error()));
  return std::move(*new_key);
}

}  // namespace

Expected<std::string, CoreError> renew_recovery_key(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  auto new_key = reseal_to_key(pin, device_secret, []() -> Expected<MasterKey, VaultError> {
    auto key = MasterKey::random();
    if (!key) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));
    return std::move(*key);
  });
  if (!new_key) return make_unexpected(std::move(new_key).error());
  return encode_recovery_code(*new_key);
}

Expected<void, CoreError> adopt_recovery_key(std::string&& pin, Bytes&& device_secret,
                                             std::string&& recovery_code) {
  WipeOnReturn wiped(pin, device_secret, recovery_code);
  auto adopted =
      reseal_to_key(pin, device_secret, [&recovery_code]() -> Expected<MasterKey, VaultError> {
        auto key = decode_recovery_code(recovery_code);
        if (!key) return make_unexpected(VaultError(VaultError::Kind::kInvalidRecoveryCode));
        return std::move(*key);
      });
  if (!adopted) return make_unexpected(std::move(adopted).error());
  return {};
}

}  // namespace tavrel::core::vault
