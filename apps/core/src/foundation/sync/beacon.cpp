#include "foundation/sync/beacon.h"

#include "crypto/blake3.h"
#include "crypto/random.h"
#include "foundation/storage/record_codec.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

const std::string* find_attribute(const BeaconSighting& sighting, std::string_view key) {
  for (const auto& [name, value] : sighting.attributes) {
    if (name == key) return &value;
  }
  return nullptr;
}

const std::string* find_own_nonce(const PeerBeacon& beacon) {
  for (const auto& [name, value] : beacon.attributes) {
    if (name == kBeaconNonceKey) return &value;
  }
  return nullptr;
}

// Whether the first four bytes of `ip` lie in a private, loopback or
// link-local IPv4 block.
bool is_local_ipv4(const IpAddress& ip) { return !ip.v6 && is_lan_address(ip); }

}  // namespace

std::array<std::uint8_t, kBeaconTagSize> beacon_tag(std::span<const std::uint8_t, 32> beacon_key,
                                                    std::span<const std::uint8_t> nonce,
                                                    std::uint16_t port) {
  std::vector<std::uint8_t> input;
  input.reserve(1 + nonce.size() + 2);
  input.push_back(static_cast<std::uint8_t>(kBeaconVersion[0]));
  input.insert(input.end(), nonce.begin(), nonce.end());
  input.push_back(static_cast<std::uint8_t>(port >> 8));
  input.push_back(static_cast<std::uint8_t>(port & 0xff));
  std::array<std::uint8_t, kBeaconTagSize> tag{};
  crypto::blake3_keyed_hash(beacon_key, input, tag);
  return tag;
}

std::optional<PeerBeacon> make_peer_beacon(std::span<const std::uint8_t, 32> beacon_key,
                                           std::uint16_t port) {
  auto nonce = crypto::random_array<kBeaconNonceSize>();
  if (!nonce) return std::nullopt;
  auto name = crypto::random_array<kBeaconNameSize>();
  if (!name) return std::nullopt;
  const auto tag = beacon_tag(beacon_key, *nonce, port);
  PeerBeacon beacon;
  beacon.instance_name = ids::hex_encode(*name);
  beacon.port = port;
  beacon.attributes = {{std::string(kBeaconVersionKey), std::string(kBeaconVersion)},
                       {std::string(kBeaconNonceKey), ids::hex_encode(*nonce)},
                       {std::string(kBeaconTagKey), ids::hex_encode(tag)}};
  return beacon;
}

std::vector<SocketAddress> verify_peer_beacon(std::span<const std::uint8_t, 32> beacon_key,
                                              const BeaconSighting& sighting,
                                              const std::optional<PeerBeacon>& own) {
  const std::string* nonce_text = find_attribute(sighting, kBeaconNonceKey);
  if (nonce_text == nullptr || sighting.port == 0) return {};
  if (own) {
    const std::string* own_nonce = find_own_nonce(*own);
    if (own_nonce != nullptr && *own_nonce == *nonce_text) return {};
  }
  const std::string* version = find_attribute(sighting, kBeaconVersionKey);
  if (version == nullptr || *version != kBeaconVersion) return {};
  const std::string* tag_text = find_attribute(sighting, kBeaconTagKey);
  if (tag_text == nullptr) return {};
  const std::optional<Bytes> tag = decode_hex(*tag_text);
  if (!tag || tag->size() != kBeaconTagSize) return {};
  const std::optional<Bytes> nonce = decode_hex(*nonce_text);
  if (!nonce || nonce->size() != kBeaconNonceSize) return {};
  const auto expected = beacon_tag(beacon_key, *nonce, sighting.port);
  // Every byte is compared, whatever the first difference.
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < kBeaconTagSize; ++i) difference |= expected[i] ^ (*tag)[i];
  if (difference != 0) return {};
  return filter_sighted_addresses(sighting.addresses, sighting.port);
}

std::vector<SocketAddress> filter_sighted_addresses(std::span<const std::string> texts,
                                                    std::uint16_t port) {
  std::vector<SocketAddress> out;
  for (const std::string& text : texts) {
    const std::optional<IpAddress> parsed = parse_ip_address(text);
    if (!parsed) continue;
    const IpAddress ip = unmap_ipv4(*parsed);
    if (!is_local_ipv4(ip)) continue;
    out.push_back(SocketAddress{ip, port});
  }
  return out;
}

}  // namespace tavrel::core
