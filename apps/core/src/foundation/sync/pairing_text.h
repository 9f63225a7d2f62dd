// The pairing text by which an existing device hands the vault's recovery
// code, and the sync settings worth copying, to a new device:
//
//   tavrel://pair?code=<code>[&sync=1[&relay=<address>]]
//
// keys and values form-encoded. "sync" is there only when sync is enabled,
// "relay" only then and when an address is stored. Frozen: other devices
// read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/sync/sync_settings.h"

namespace tavrel::core {

inline constexpr std::string_view kPairingScheme = "tavrel";
inline constexpr std::string_view kPairingPrefix = "tavrel://pair";
inline constexpr std::string_view kPairingCodeKey = "code";
inline constexpr std::string_view kPairingSyncKey = "sync";
inline constexpr std::string_view kPairingRelayKey = "relay";

// What a pairing text carries, before any check.
struct PairingFields {
  std::string code;
  bool sync = false;
  std::optional<std::string> relay;
};

// The pairing text of `code` (canonical form) and `settings`. The text
// spells the master key: for the user only. Cannot fail.
std::string pairing_text(std::string_view code, const SyncSettings& settings);

// The fields of `text`: trimmed, read as a URL of the scheme "tavrel" (in any
// case) its first "code" (empty when none), "sync" true only for exactly
// "1", and its first "relay"; any other text is taken whole, trimmed, as the
// code. Checks nothing else. Cannot fail.
PairingFields read_pairing_text(std::string_view text);

}  // namespace tavrel::core
