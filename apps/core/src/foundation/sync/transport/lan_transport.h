#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/sync/transport/sync_transport.h"

namespace tavrel::core {

// The LAN transport: listens on the interfaces of one IPv4 address
// (0.0.0.0 for every local interface).
// Thread rules: immutable; any thread.
class LanTransport final : public SyncTransport {
 public:
  explicit LanTransport(std::array<std::uint8_t, 4> interface_address)
      : interface_(interface_address) {}

  const std::array<std::uint8_t, 4>& interface_address() const { return interface_; }

  // "LanTransport { interface: a.b.c.d }".
  std::string describe() const override;

 private:
  const std::array<std::uint8_t, 4> interface_;
};

}  // namespace tavrel::core
