// The LAN listener's limits on inbound connections: at most 24 open in all
// and 4 from one IP address, and only from local addresses. Each accepted
// connection holds an InboundSlot until it ends.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>

#include "foundation/sync/channel/sync_mutex.h"
#include "foundation/sync/transport/socket_address.h"

namespace tavrel::core {

inline constexpr std::size_t kMaxInboundConnections = 24;
inline constexpr std::size_t kMaxInboundPerAddress = 4;

class InboundSlot;

// Shared by the listener and every slot taken from it.
// Thread rules: any thread; one mutex over both counts.
class InboundGate {
 public:
  std::size_t total() const;

 private:
  friend class InboundSlot;
  friend std::optional<InboundSlot> acquire_inbound_slot(const std::shared_ptr<InboundGate>& gate,
                                                         const IpAddress& address);
  mutable SyncMutex mutex_;
  std::map<IpAddress, std::size_t> per_address_ TAVREL_GUARDED_BY(mutex_);
  std::size_t total_ TAVREL_GUARDED_BY(mutex_) = 0;
};

// One held place in the gate; releases it when destroyed. Move-only.
class InboundSlot {
 public:
  InboundSlot(InboundSlot&& other) noexcept = default;
  InboundSlot& operator=(InboundSlot&& other) noexcept;
  InboundSlot(const InboundSlot&) = delete;
  InboundSlot& operator=(const InboundSlot&) = delete;
  ~InboundSlot() { release(); }

 private:
  friend std::optional<InboundSlot> acquire_inbound_slot(const std::shared_ptr<InboundGate>& gate,
                                                         const IpAddress& address);
  InboundSlot(std::shared_ptr<InboundGate> gate, const IpAddress& address)
      : gate_(std::move(gate)), address_(address) {}
  void release();

  std::shared_ptr<InboundGate> gate_;
  IpAddress address_;
};

// A slot for a connection from `address` (IPv4-mapped addresses count as
// their IPv4 address); none when the address is not local, 24 connections
// are open, or 4 are open from this address.
std::optional<InboundSlot> acquire_inbound_slot(const std::shared_ptr<InboundGate>& gate,
                                                const IpAddress& address);

}  // namespace tavrel::core
