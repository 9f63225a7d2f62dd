// Feeds arbitrary bytes to every place where the Noise handshake and
// transport read what a peer sends. It must never crash, and never accept
// a message under the pre-shared key or transport keys that it did not
// make: such an acceptance found at random would be a forgery.
//
// The first input byte picks the reader; the rest is the message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "crypto/noise_constants.h"
#include "crypto/noise_handshake_state.h"

namespace {

using crypto::noise::HandshakeState;
using crypto::noise::Pattern;
using crypto::noise::Role;

constexpr std::array<std::uint8_t, 10> kPrologue = {'T', 'v', 'R', 'l', 1, 'T', 'v', 'R', 'l', 1};
constexpr std::array<std::uint8_t, crypto::noise::kPresharedKeySize> kPsk = {0x42, 0x17};
constexpr std::array<std::uint8_t, crypto::noise::kDhSize> kInitiatorKey = {1, 2, 3};
constexpr std::array<std::uint8_t, crypto::noise::kDhSize> kResponderKey = {4, 5, 6};

HandshakeState make(Pattern pattern, Role role) {
  const std::span<const std::uint8_t> psk =
      pattern == Pattern::kNN ? std::span<const std::uint8_t>() : std::span(kPsk);
  auto state = HandshakeState::create(pattern, role, kPrologue, psk);
  if (!state) std::abort();
  if (!state->set_ephemeral_key(role == Role::kInitiator ? kInitiatorKey : kResponderKey)) {
    std::abort();
  }
  return std::move(*state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {  // the first NNpsk0 message, as the responder reads it
      HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder);
      if (responder.read_message(message)) __builtin_trap();
      break;
    }
    case 1: {  // the second NNpsk0 message, as the initiator reads it
      HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator);
      if (!initiator.write_message({})) std::abort();
      if (initiator.read_message(message)) __builtin_trap();
      break;
    }
    case 2: {  // NN sends its first key in the clear: any key must be handled
      HandshakeState responder = make(Pattern::kNN, Role::kResponder);
      if (responder.read_message(message)) (void)responder.write_message({});
      break;
    }
    case 3: {  // a transport message after a genuine handshake
      HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator);
      HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder);
      auto first = initiator.write_message({});
      if (!first || !responder.read_message(*first)) std::abort();
      auto second = responder.write_message({});
      if (!second || !initiator.read_message(*second)) std::abort();
      auto done = responder.split();
      if (!done) std::abort();
      if (done->transport.decrypt(message)) __builtin_trap();
      break;
    }
  }
  return 0;
}
