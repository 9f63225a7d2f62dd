/*
 * Builds and checks the signed proof of identity the two ends of a link exchange once their
 * handshake is done. Signing and verifying both go through hello_statement, so the signatures hold
 * only if both ends reach the same challenge. The verifier rebuilds the statement from the keys
 * and DeviceId it received, then verify_peer_auth compares the result with this device's LinkKeys.
 * No state is kept between calls.
 */
#include "foundation/sync/link/peer_hello.h"

#include <algorithm>
#include <vector>

#include "crypto/blake3.h"

namespace tavrel::core {

LinkChallenge link_challenge(std::uint8_t role, std::span<const std::uint8_t> handshake_hash) {
  std::vector<std::uint8_t> material;
  material.reserve(1 + handshake_hash.size());
  material.push_back(role);
  material.insert(material.end(), handshake_hash.begin(), handshake_hash.end());
  LinkChallenge challenge{};
  ::crypto::blake3_derive_key(kLinkChallengeContext, material, challenge);
  return challenge;
}

std::array<std::uint8_t, kHelloStatementSize> hello_statement(
    const LinkChallenge& challenge, const RelayChannelId& relay_channel_id,
    const ids::DeviceId& device_id, const ::crypto::Ed25519PublicKey& device_key) {
  std::array<std::uint8_t, kHelloStatementSize> statement{};
  // Each copy starts where the last one ended, and the parts fill the array exactly: 33 + 32 + 32
  // + 16 + 32 = 145. std::copy checks no bounds, so a part that changes size needs
  // kHelloStatementSize changed with it.
  auto out = std::copy(kPeerHelloContext.begin(), kPeerHelloContext.end(), statement.begin());
  out = std::copy(challenge.begin(), challenge.end(), out);
  out = std::copy(relay_channel_id.begin(), relay_channel_id.end(), out);
  out = std::copy(device_id.bytes().begin(), device_id.bytes().end(), out);
  std::copy(device_key.begin(), device_key.end(), out);
  return statement;
}

AuthMessage sign_peer_hello(const LinkChallenge& challenge, const LinkKeys& keys) {
  AuthMessage message;
  message.version = kLinkVersion;
  message.relay_key = keys.relay_channel_key->public_key();
  message.device_id = keys.device_id;
  message.device_key = keys.signing_key->public_key();
  // Reads message.device_key, which must therefore be set by now.
  const auto statement =
      hello_statement(challenge, keys.relay_channel_id, keys.device_id, message.device_key);
  message.relay_signature = keys.relay_channel_key->sign(statement);
  message.device_signature = keys.signing_key->sign(statement);
  return message;
}

std::optional<RelayChannelId> verify_peer_hello(const AuthMessage& hello,
                                                const LinkChallenge& challenge) {
  // Derived from the key the peer sent, so valid signatures show only that it holds some relay
  // key; verify_peer_auth decides whether it is this vault's.
  const RelayChannelId relay_channel_id = relay_channel_id_of(hello.relay_key);
  const auto statement =
      hello_statement(challenge, relay_channel_id, hello.device_id, hello.device_key);
  if (!::crypto::ed25519_verify(hello.relay_key, statement, hello.relay_signature)) {
    return std::nullopt;
  }
  if (!::crypto::ed25519_verify(hello.device_key, statement, hello.device_signature)) {
    return std::nullopt;
  }
  return relay_channel_id;
}

std::optional<PeerIdentity> verify_peer_auth(const AuthMessage& message, const LinkKeys& keys,
                                             std::span<const std::uint8_t> handshake_hash,
                                             std::uint8_t peer_role) {
  const auto relay_channel_id =
      verify_peer_hello(message, link_challenge(peer_role, handshake_hash));
  if (!relay_channel_id || *relay_channel_id != keys.relay_channel_id) return std::nullopt;
  // Proving the vault's relay key is not enough: a peer naming this device's own DeviceId is
  // refused, whatever its device key.
  if (message.device_id == keys.device_id) return std::nullopt;
  return PeerIdentity{ids::DeviceKey(message.device_key), message.device_id, message.version};
}

}  // namespace tavrel::core
