// The vault interface: the operations the vault gate of the user interface
// calls to create, restore, unlock and lock the vault, to change what opens
// it, and to take it off the device.
//
// Every operation except is_valid_pin and pin_length first checks that the
// core state exists (notInitialized otherwise, before anything else).
// Operations marked "session" then take their own handle on the unlocked
// session (locked when there is none) before any other check. Failures
// leave as one CoreError.
//
// Secret arguments are taken by rvalue reference and consumed: whatever the
// outcome, the caller's buffers (PIN texts, device secrets, biometric keys,
// recovery codes) hold only zeros when the call returns. Returned secrets
// are move-only types that zero themselves; the recovery code text spells
// the master key and is for the user only.
//
// Thread rules: any thread. The synchronous questions (access_state,
// biometric_unlock_enabled, is_valid_pin, pin_length, lock) never derive a
// key and never wait for a vault operation; the others derive keys and
// belong on worker threads. Operations that may write the vault record run
// one at a time (the vault-wide lock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/core_error.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/vault_key.h"

namespace tavrel::core::vault {

// What creating or restoring a vault gives the user interface.
struct Enrollment {
  // The new device secret, for the system's secure store; never stored.
  DeviceSecret device_secret;
  // The 69-character recovery code of the master key, upper case with
  // hyphens.
  std::string recovery_code;
  // True only when a restore replaced another vault that was on the device.
  bool replaced = false;
};

// The PIN length: 6. No initialisation check.
std::uint32_t pin_length();

// is_valid_pin(text) (pin_credential.h): true when `text` is exactly six
// bytes, each an ASCII digit. No initialisation check, no record read.

// Unlocked while a session is installed (the record is not read); otherwise
// uninitialized without a vault, else locked, with the seconds left while a
// lock-out runs (capped at 4,294,967,295). One read transaction at most.
// Errors: storage (a store failure, or "the vault record is corrupted").
Expected<AccessState, CoreError> access_state();

// True when the vault record holds a biometric slot; false without one or
// without a vault. Errors: storage.
Expected<bool, CoreError> biometric_unlock_enabled();

// Empties the session slot (also when it is empty already); an operation
// that holds the old session finishes on it. Errors: notInitialized only.
Expected<void, CoreError> lock();

// Creates a vault with `pin`: a new master key and vault id, the record with
// one PIN slot, a session, and the six built-in adverse-event types. On any
// failure after the record was stored, the session is taken out and every
// table but the device preferences is cleared, so no vault is left that
// nobody can open. Errors: vaultAlreadyExists (nothing changed);
// invalidPinFormat (nothing stored); internal (random source); storage;
// the failures of opening the session and of the seeding.
Expected<Enrollment, CoreError> create_vault(std::string&& pin);

// Restores the vault spelt by `recovery_code` with a new PIN. The session is
// taken out first, whatever follows. The same vault keeps its id and data
// (a lock-out and a biometric slot are gone); a key that a renewal of this
// device's vault replaced is refused, with `replace` too; another vault on
// the device is refused without `replace`, and with it everything but the
// device preferences is cleared and a new vault id made. Errors:
// invalidPinFormat; invalidRecoveryCode; recoveryCodeRetired (nothing
// changed); recoveryCodeMismatch (nothing changed); storage; internal; the
// failures of opening the session.
Expected<Enrollment, CoreError> restore_vault(std::string&& recovery_code, std::string&& pin,
                                              bool replace);

// Opens the vault with the PIN and the device secret and installs a new
// session (replacing an installed one). Errors: invalidPinFormat;
// deviceSecretInvalid; vaultMissing; wrongPin (counted) with the attempts
// left; lockedOut with the seconds; storage; internal; the failures of
// opening the session.
Expected<void, CoreError> unlock(std::string&& pin, Bytes&& device_secret);

// Opens the vault with the biometric key (only biometric slots; nothing is
// counted). Errors: biometricKeyRejected (also for a key that is not 32
// bytes, refused before the record is read); vaultMissing; lockedOut (a
// running PIN lock-out); storage; internal; the failures of opening the
// session.
Expected<void, CoreError> unlock_with_biometrics(Bytes&& key);

// Replaces the PIN slot with one for `new_pin` and a new device secret,
// which it returns (the old secret no longer opens anything); a biometric
// slot stays. Needs no session. Errors: invalidPinFormat (current PIN);
// deviceSecretInvalid; invalidPinFormat (new PIN, before the current one is
// tried); the failures of the credential check; internal; vaultMissing;
// storage.
Expected<DeviceSecret, CoreError> change_pin(std::string&& current_pin, Bytes&& device_secret,
                                             std::string&& new_pin);

// Session. Adds (or replaces) a biometric slot and returns its new key.
// Errors: locked; invalidPinFormat; deviceSecretInvalid; the failures of the
// credential check; internal; vaultMissing; storage.
Expected<BiometricKey, CoreError> enable_biometric_unlock(std::string&& pin, Bytes&& device_secret);

// Removes every biometric slot, storing the record only when one was
// removed; succeeds without a vault. Needs no credential and no session.
// Errors: storage.
Expected<void, CoreError> disable_biometric_unlock();

// The recovery code of the current master key. Needs no session. Errors:
// invalidPinFormat; deviceSecretInvalid; the failures of the credential
// check.
Expected<std::string, CoreError> reveal_recovery_code(std::string&& pin, Bytes&& device_secret);

// Session. Moves the store to a new master key and returns its recovery
// code; the core is locked afterwards, the same PIN and device secret open
// the vault, biometric unlock is off and the old code no longer restores
// it: the vault record keeps the old key's fingerprint, and a restore with
// the old code on this device is refused with recoveryCodeRetired.
// Errors: locked; invalidPinFormat; deviceSecretInvalid; the failures of
// the credential check; internal; the failures of re-sealing the store.
Expected<std::string, CoreError> renew_recovery_key(std::string&& pin, Bytes&& device_secret);

// Session. Moves the store to the master key of `recovery_code` (renewed on
// another device); the core is locked afterwards, and the key it replaced
// is retired as by a renewal (unless the code spells the current key). The
// PIN is checked (and a wrong one counted) before the code is read.
// Errors: locked; invalidPinFormat; deviceSecretInvalid; the failures of
// the credential check; invalidRecoveryCode; the failures of re-sealing
// the store.
Expected<void, CoreError> adopt_recovery_key(std::string&& pin, Bytes&& device_secret,
                                             std::string&& recovery_code);

// Session. Announces this device's removal to the linked devices (at most 5
// s, outcome ignored), then wipes the store: no vault, no session, device
// preferences back to their defaults. Errors: locked; invalidPinFormat;
// deviceSecretInvalid; the failures of the credential check; storage.
Expected<void, CoreError> reset_device(std::string&& pin, Bytes&& device_secret);

// Session. Has the sync engine erase the data on every linked device (at
// most 20 s); once confirmed, announces this device's removal and wipes the
// store as reset_device does. Errors: locked; invalidPinFormat;
// deviceSecretInvalid; the failures of the credential check; devicesAway
// and eraseUnconfirmed (the store is not wiped, the session stays);
// storage.
Expected<void, CoreError> erase_everywhere(std::string&& pin, Bytes&& device_secret);

// What a pairing text gives: the recovery code in canonical form, whether
// sync is to be enabled, and the checked, normalised relay address.
struct PairingInfo {
  std::string code;
  bool sync = false;
  std::optional<std::string> relay;
};

// The pairing text of this vault: the recovery code (after the PIN check,
// with its counting), then "sync" and the stored relay address when sync is
// enabled. The PIN check comes before the session check. Errors: the
// credential check's; locked; storage with detail.
Expected<std::string, CoreError> pairing_payload(std::string&& pin, Bytes&& device_secret);

// Reads a pairing text, or a bare recovery code. Needs neither the core nor
// a session. Errors: invalidRecoveryCode (no code or not a valid one);
// invalidRelayUrl or insecureRelayUrl for the relay address it carries.
Expected<PairingInfo, CoreError> parse_pairing_payload(std::string_view text);

}  // namespace tavrel::core::vault
