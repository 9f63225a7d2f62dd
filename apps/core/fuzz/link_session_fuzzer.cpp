// Runs a real handshake against our link (the peer dials, its ephemeral
// key fixed), then seals fuzzed plaintexts (flag byte and chunk) into the
// encrypted channel. The first input byte picks where they start: in place
// of the peer's AuthMessage, of its verdict, or in the open session. The
// link must end once the connection ends, whatever it was sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "crypto/noise_handshake_state.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_channel.h"
#include "foundation/sync/link/peer_hello.h"
#include "link_fuzz_harness.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::fuzzing;

enum Stage : std::uint8_t { kInPlaceOfAuth, kInPlaceOfVerdict, kInSession, kStages };

void require(bool condition) {
  if (!condition) std::abort();
}

Bytes next_message(ResponderLink& link, LinkChannel& channel) {
  for (;;) {
    if (auto message = channel.take_received()) return std::move(*message);
    require(channel.open_link_frame(link.next_frame(), kAuthMessageLimit));
  }
}

void send_message(ResponderLink& link, LinkChannel& channel, ByteView message) {
  require(channel.seal_message(message));
  for (auto& frame : channel.outgoing_frames()) link.to_link.push(std::move(frame));
  channel.outgoing_frames().clear();
}

// The peer's side up to `stage`; its channel, ready for the fuzzed frames.
LinkChannel reach(ResponderLink& link, const LinkKeys& peer, Stage stage) {
  static constexpr std::array<std::uint8_t, 32> kEphemeral = {
      0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a,
      0x4b, 0x4c, 0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55,
      0x56, 0x57, 0x58, 0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f};
  const Bytes hello(kLinkMagic, kLinkMagic + 4);
  Bytes prologue = hello;
  prologue.push_back(kHelloVersion);
  link.to_link.push(prologue);
  const Bytes their_hello = link.next_frame();
  prologue.insert(prologue.end(), their_hello.begin(), their_hello.end());

  auto state = ::crypto::noise::HandshakeState::create(::crypto::noise::Pattern::kNNpsk0,
                                                       ::crypto::noise::Role::kInitiator, prologue,
                                                       peer.peer_link_key.span());
  require(state && state->set_ephemeral_key(kEphemeral));
  auto first = state->write_message({});
  require(first.has_value());
  link.to_link.push(std::move(*first));
  require(state->read_message(link.next_frame()).has_value());
  auto split = state->split();
  require(split.has_value());
  const HandshakeHash hash = split->handshake_hash;
  LinkChannel channel(std::move(split->transport), {}, {});
  if (stage == kInPlaceOfAuth) return channel;

  send_message(link, channel, encode_auth_message(sign_peer_hello(link_challenge(0, hash), peer)));
  (void)next_message(link, channel);  // ours
  auto event = link.next_event();
  require(event && std::holds_alternative<LinkAuthenticated>(*event));
  if (stage == kInPlaceOfVerdict) return channel;

  send_message(link, channel, encode_link_verdict(kAdmitted));
  require(decode_link_verdict(next_message(link, channel)) == kAdmitted);
  event = link.next_event();
  require(event && std::holds_alternative<LinkOpened>(*event));
  link.held.push_back(std::move(*event));
  return channel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const auto us = link_keys(0x11, 0x0a);
  static const auto peer = link_keys(0x11, 0x0b);
  ResponderLink link(us);
  LinkChannel channel = reach(link, *peer, static_cast<Stage>(data[0] % kStages));
  // Each cut piece is one frame's plaintext: its flag byte, then its chunk.
  for (const Bytes& plaintext : cut_frames(data + 1, size - 1)) {
    if (plaintext.empty()) continue;
    if (!channel.seal_link_frame(plaintext[0], ByteView(plaintext).subspan(1))) break;
  }
  for (auto& frame : channel.outgoing_frames()) link.to_link.push(std::move(frame));
  link.finish();
  return 0;
}
