// What a sync transport reports to the engine, and what the engine keeps of
// a started transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "foundation/bytes.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/transport/socket_address.h"

namespace tavrel::core {

// Capacity of a connection's two frame queues and of the engine's
// transport-event queue.
inline constexpr std::size_t kTransportQueueCapacity = 64;

// A connection handed to the engine. Each frame put on `outgoing` is
// written to the peer; each frame read from the peer arrives on `incoming`.
// Dropping both ends closes the connection.
struct TransportConnected {
  // The remote end as accepted, or the address that was dialled.
  SocketAddress peer_address;
  QueueSender<Bytes> outgoing;
  QueueReceiver<Bytes> incoming;
  // True when the listener accepted it, false when this device dialled.
  bool inbound = false;
};

// An outgoing attempt that was refused, failed or ran out of time.
struct TransportDialFailed {
  SocketAddress peer_address;
};

using TransportEvent = std::variant<TransportConnected, TransportDialFailed>;

// A started transport: the sending end of its dial queue (dropping every
// copy ends the transport's listener) and the port it listens on.
struct TransportEndpoint {
  QueueSender<SocketAddress> dial;
  std::optional<std::uint16_t> port;
};

}  // namespace tavrel::core
