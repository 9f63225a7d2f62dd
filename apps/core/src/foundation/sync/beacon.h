// The LAN beacon: what this device advertises over mDNS (made here, published
// by the user interface) and the check of another device's advertisement
// before any of its addresses is dialled. The TXT record proves that the
// advertiser holds the vault's peer beacon key without revealing it:
//
//   v   "1"
//   n   16 random bytes as 32 hex digits (the nonce)
//   t   BLAKE3 keyed hash under the peer beacon key over 0x31, the 16 nonce
//       bytes and the port as 2 bytes big-endian; 64 hex digits
//
// Frozen: peers speak it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/sync/engine_command.h"
#include "foundation/sync/transport/socket_address.h"

namespace tavrel::core {

inline constexpr std::string_view kBeaconServiceType = "_tavrel._tcp";
inline constexpr std::string_view kBeaconVersion = "1";
inline constexpr std::string_view kBeaconVersionKey = "v";
inline constexpr std::string_view kBeaconNonceKey = "n";
inline constexpr std::string_view kBeaconTagKey = "t";
inline constexpr std::size_t kBeaconNonceSize = 16;
inline constexpr std::size_t kBeaconNameSize = 8;
inline constexpr std::size_t kBeaconTagSize = 32;

// What this device advertises. Plain value.
struct PeerBeacon {
  // 16 lower-case hex digits.
  std::string instance_name;
  // v, n, t in that order.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::uint16_t port = 0;

  friend bool operator==(const PeerBeacon&, const PeerBeacon&) = default;
};

// The keyed tag over "1", `nonce` and `port` (big-endian).
std::array<std::uint8_t, kBeaconTagSize> beacon_tag(std::span<const std::uint8_t, 32> beacon_key,
                                                    std::span<const std::uint8_t> nonce,
                                                    std::uint16_t port);

// A beacon with a fresh nonce and instance name; none when the system's
// random source fails. Thread rules: any thread.
std::optional<PeerBeacon> make_peer_beacon(std::span<const std::uint8_t, 32> beacon_key,
                                           std::uint16_t port);

// The socket addresses of a sighting whose tag verifies under `beacon_key`;
// empty when it does not (no "n", port 0, this device's own nonce, "v" not
// exactly "1", a tag that is not 32 bytes of hex in either case, a nonce
// that is not 16 bytes, or a tag made for another key or port). Attributes
// are looked up by exact key, the first match counting. Pure.
std::vector<SocketAddress> verify_peer_beacon(std::span<const std::uint8_t, 32> beacon_key,
                                              const BeaconSighting& sighting,
                                              const std::optional<PeerBeacon>& own);

// The local IPv4 addresses among `texts` (an IPv4-mapped IPv6 address as
// its IPv4 address), each with `port`, in order; everything else (IPv6,
// public IPv4, unparseable text) is skipped. Pure.
std::vector<SocketAddress> filter_sighted_addresses(std::span<const std::string> texts,
                                                    std::uint16_t port);

}  // namespace tavrel::core
