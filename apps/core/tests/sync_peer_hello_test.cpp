// The signed hello of the peer link: what verify_peer_auth accepts and why
// it refuses.
#include <gtest/gtest.h>

#include <array>

#include "foundation/sync/link/peer_hello.h"
#include "sync_link_fixture.h"

namespace tavrel::core::testing {
namespace {

// Checks the signed hello by signing statements with test key sets and passing the results to the
// verifier. A challenge is made from a role number and a handshake hash, and filling a hash with
// one byte value gives hashes that are easy to tell apart, so fills 9 and 10 stand for two
// different links. One test pins the byte layout of the signed statement; the table then sets one
// accepted message against variants that must be refused.
HandshakeHash hash_of(std::uint8_t fill) {
  HandshakeHash hash{};
  hash.fill(fill);
  return hash;
}

// A context shared by two purposes would let a value made for one pass as the other. The four key
// labels are compared with the two hello contexts, not with one another.
TEST(PeerHelloTest, ContextsAreDistinctFromTheSyncKeyLabels) {
  for (std::string_view label : {kRelayChannelKeyContext, kRelayChannelIdContext,
                                 kPeerLinkKeyContext, kPeerBeaconKeyContext}) {
    EXPECT_NE(label, kLinkChallengeContext);
    EXPECT_NE(label, kPeerHelloContext);
  }
  EXPECT_NE(kLinkChallengeContext, kPeerHelloContext);
}

TEST(PeerHelloTest, StatementLayout) {
  const auto keys = link_keys(0x11, 0x0b);
  const LinkChallenge challenge = link_challenge(0, hash_of(5));
  const auto statement = hello_statement(challenge, keys->relay_channel_id, keys->device_id,
                                         keys->signing_key->public_key());
  // The parts lie end to end without separators: the context takes bytes 0 to 32, the challenge
  // starts at 33, the channel id at 33 + 32 = 65, the device id at 65 + 32 = 97 and the public key
  // at 97 + 16 = 113. Changing the length of one part moves those behind it.
  EXPECT_TRUE(std::equal(kPeerHelloContext.begin(), kPeerHelloContext.end(), statement.begin()));
  EXPECT_TRUE(std::equal(challenge.begin(), challenge.end(), statement.begin() + 33));
  EXPECT_TRUE(std::equal(keys->relay_channel_id.begin(), keys->relay_channel_id.end(),
                         statement.begin() + 65));
  EXPECT_TRUE(std::equal(keys->device_id.bytes().begin(), keys->device_id.bytes().end(),
                         statement.begin() + 97));
  const auto& key = keys->signing_key->public_key();
  EXPECT_TRUE(std::equal(key.begin(), key.end(), statement.begin() + 113));
  // The two roles of one handshake have different challenges.
  EXPECT_NE(link_challenge(0, hash_of(5)), link_challenge(1, hash_of(5)));
}

TEST(PeerHelloTest, VerificationTable) {
  // The first number picks the vault and the second the device: the impostor is a third device of
  // our vault, while the stranger has the peer's device number in another vault.
  const auto us = link_keys(0x11, 0x0a);
  const auto peer = link_keys(0x11, 0x0b);
  const auto stranger = link_keys(0x22, 0x0b);
  const auto impostor = link_keys(0x11, 0x0c);
  const HandshakeHash hash = hash_of(9);
  // The peer dialled (role 0) and signs its own role's challenge.
  const AuthMessage good = sign_peer_hello(link_challenge(0, hash), *peer);

  struct Case {
    const char* name;
    AuthMessage message;
    HandshakeHash hash;
    std::uint8_t peer_role;
    bool accepted;
  };
  AuthMessage other_device_signature = good;
  // The impostor signs exactly the statement the peer would sign, and the rest of the message
  // stays good, so only the signing key is wrong.
  other_device_signature.device_signature = impostor->signing_key->sign(
      hello_statement(link_challenge(0, hash), peer->relay_channel_id, peer->device_id,
                      peer->signing_key->public_key()));
  AuthMessage non_canonical = good;
  // S + L: the same signature in a malleable form a lenient verifier takes.
  {
    static constexpr std::array<std::uint8_t, 32> kOrder = {
        0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
        0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    // S is the second half of the signature, lowest byte first, so the carry runs upwards. The top
    // bytes add up to at most 0x10 + 0x10 + 1 = 0x21, so no carry is lost at the end. Adding the
    // group order leaves the resulting point unchanged, which is why only a range check on S can
    // refuse this form.
    unsigned carry = 0;
    for (std::size_t i = 0; i < 32; ++i) {
      const unsigned sum = non_canonical.device_signature[32 + i] + kOrder[i] + carry;
      non_canonical.device_signature[32 + i] = static_cast<std::uint8_t>(sum);
      carry = sum >> 8;
    }
  }
  AuthMessage small_order_r = good;
  // S becomes zero as well, which is within its range, so this row does not repeat the refusal of
  // the one before it.
  small_order_r.device_signature.fill(0);
  small_order_r.device_signature[0] = 1;  // R = the identity point
  const Case cases[] = {
      {"the peer's own hello", good, hash, 0, true},
      {"checked with the other role's challenge", good, hash, 1, false},
      {"checked with another link's handshake hash", good, hash_of(10), 0, false},
      {"device signature by another key", other_device_signature, hash, 0, false},
      {"non-canonical S", non_canonical, hash, 0, false},
      {"small-order R", small_order_r, hash, 0, false},
      {"another vault's relay key", sign_peer_hello(link_challenge(0, hash), *stranger), hash, 0,
       false},
      {"this device's own id", sign_peer_hello(link_challenge(0, hash), *us), hash, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The verifier rebuilds the challenge from the hash and role given here, so a message that is
    // good in itself fails when either differs from what was signed.
    auto identity = verify_peer_auth(c.message, *us, c.hash, c.peer_role);
    EXPECT_EQ(identity.has_value(), c.accepted);
    if (identity) {
      EXPECT_EQ(identity->device_id, peer->device_id);
      EXPECT_EQ(identity->device_key, ids::DeviceKey(peer->signing_key->public_key()));
      EXPECT_EQ(identity->version, kLinkVersion);
    }
  }
  // The other vault's hello is valid on its own: only the relay channel id
  // refuses it.
  EXPECT_TRUE(verify_peer_hello(sign_peer_hello(link_challenge(0, hash), *stranger),
                                link_challenge(0, hash)));
}

}  // namespace
}  // namespace tavrel::core::testing
