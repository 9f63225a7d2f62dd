// The LAN transport: TCP connections between devices of one vault. It
// accepts connections on a listening socket, dials the addresses the engine
// puts on its dial queue, and for every connection moves frames between the
// TCP stream and two in-process queues. On the wire each frame is its length
// as 2 bytes big-endian followed by that many bytes, and nothing else
// (frozen: peers speak it).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "foundation/sync/transport/sync_transport.h"

namespace tavrel::core {

// The largest frame the wire's 2-byte length can carry.
inline constexpr std::size_t kMaxWireFrame = 65535;
// Listen backlog of the LAN listener.
inline constexpr int kLanListenBacklog = 128;
// How long one outgoing attempt may take.
inline constexpr std::chrono::seconds kLanConnectLimit{5};
// The pause after an accept error.
inline constexpr std::chrono::milliseconds kLanAcceptPause{200};

// Listens on one IPv4 address (0.0.0.0 for every interface).
// Thread rules: immutable; any thread.
class LanTransport final : public SyncTransport {
 public:
  explicit LanTransport(std::array<std::uint8_t, 4> interface_address)
      : interface_(interface_address) {}

  const std::array<std::uint8_t, 4>& interface_address() const { return interface_; }

  // "LanTransport { interface: a.b.c.d }".
  std::string describe() const override;

  // run_lan_transport: binds a listener on the interface with a port the
  // system picks (backlog 128), starts the listener task and gives the dial
  // queue and the port.
  Expected<TransportEndpoint, std::string> run(asio::io_context& io_context,
                                               QueueSender<TransportEvent> events) const override;

 private:
  const std::array<std::uint8_t, 4> interface_;
};

}  // namespace tavrel::core
