/*
 * Counts open inbound connections in total and per address; an InboundSlot stands for one unit in
 * both counts, which change together under the gate's mutex.
 */
#include "foundation/sync/transport/inbound_gate.h"

#include <utility>

namespace tavrel::core {

std::size_t InboundGate::total() const {
  SyncLock lock(mutex_);
  return total_;
}

InboundSlot& InboundSlot::operator=(InboundSlot&& other) noexcept {
  if (this != &other) {
    release();
    gate_ = std::move(other.gate_);
    address_ = other.address_;
  }
  return *this;
}

void InboundSlot::release() {
  if (!gate_) return;
  {
    SyncLock lock(gate_->mutex_);
    --gate_->total_;
    auto found = gate_->per_address_.find(address_);
    if (found != gate_->per_address_.end() && --found->second == 0) {
      gate_->per_address_.erase(found);
    }
  }
  // Dropped only after the lock is released, as this may be the last reference and would destroy
  // the mutex while held.
  gate_.reset();
}

std::optional<InboundSlot> acquire_inbound_slot(const std::shared_ptr<InboundGate>& gate,
                                                const IpAddress& given) {
  const IpAddress address = unmap_ipv4(given);
  if (!is_lan_address(address)) return std::nullopt;
  SyncLock lock(gate->mutex_);
  if (gate->total_ >= kMaxInboundConnections) return std::nullopt;
  // Creates a zero count for a new address. That count passes the next check, so a refusal leaves
  // no empty entry behind.
  std::size_t& count = gate->per_address_[address];
  if (count >= kMaxInboundPerAddress) return std::nullopt;
  ++count;
  ++gate->total_;
  return InboundSlot(gate, address);
}

}  // namespace tavrel::core
