// A peer link: one authenticated, encrypted conversation with one other
// device of the vault over one transport connection. In order:
//
//   hello      each side sends "TvRl" and a version byte (1 sent, any
//              non-zero accepted) as a plain 5-byte frame
//   handshake  Noise_NNpsk0_25519_ChaChaPoly_BLAKE2s with the peer link
//              key, prologue = initiator's hello || responder's hello; both
//              messages carry empty payloads (exactly 48 bytes each)
//   auth       each side sends its AuthMessage; the peer's is verified
//   verdicts   each side sends its admission verdict, then reads the peer's
//   session    Document, Ping, Pong and Close messages until one side
//              closes, the connection drops or the peer falls silent
//
// Everything up to the verdicts must finish within 5 seconds of the link's
// start; messages before the session may not exceed 4096 bytes, session
// messages 64 MiB. The dialling side is the Noise initiator (role 0).
// Frozen: peers speak it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/bytes.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/link/link_keys.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

inline constexpr std::uint8_t kLinkMagic[4] = {'T', 'v', 'R', 'l'};
inline constexpr std::uint8_t kHelloVersion = 1;
inline constexpr std::size_t kHelloSize = 5;
inline constexpr std::size_t kHandshakeMessageSize = 48;
inline constexpr std::chrono::seconds kHandshakeLimit{5};
inline constexpr std::size_t kAuthMessageLimit = 4096;
inline constexpr std::size_t kSessionMessageLimit = std::size_t{64} << 20;
inline constexpr std::chrono::seconds kKeepAliveInterval{10};
inline constexpr std::chrono::seconds kSilenceLimit{30};
inline constexpr std::chrono::seconds kProbeLimit{2};

// What the engine gives a link when it starts it.
struct PeerLinkInputs {
  QueueSender<Bytes> outgoing;
  QueueReceiver<Bytes> incoming;
  // True when this device accepted the connection (the Noise responder).
  bool inbound = false;
  std::uint64_t link_number = 0;
  std::shared_ptr<const LinkKeys> keys;
  QueueSender<LinkEvent> events;
  std::shared_ptr<const SyncClock> clock;
};

// Starts peer_link_task on a strand of `io_context` (which must outlive the
// task): it runs the link, sends LinkEnded {link_number, outcome} (waiting
// for room; dropped when the engine's queue is gone) and releases all it
// held. Returns at once.
void start_peer_link(asio::io_context& io_context, PeerLinkInputs inputs);

}  // namespace tavrel::core
