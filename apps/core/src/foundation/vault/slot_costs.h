#pragma once

#include <cstdint>

namespace tavrel::core {

// The three Argon2id costs given to a key slot.
struct SlotCosts {
  std::uint32_t memory_kib = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;

  friend bool operator==(const SlotCosts&, const SlotCosts&) = default;
};

// The costs of every new slot: 64 MiB, 3 passes, 1 lane.
inline constexpr SlotCosts kNewSlotCosts{65'536, 3, 1};

}  // namespace tavrel::core
