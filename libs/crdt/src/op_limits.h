// Bounds on decoded sizes, so that forged counts and runs cannot make the
// engine allocate or loop without end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crdt {

// Operations (and predecessor or successor references) in one chunk.
inline constexpr std::size_t kMaxOpsPerChunk = std::size_t{1} << 23;
// Changes in one document chunk.
inline constexpr std::size_t kMaxChangesPerChunk = std::size_t{1} << 22;

// Op counters: the reference engine refuses counters beyond 32 bits.
inline constexpr std::uint64_t kMaxCounter = 0xffffffffu;

}  // namespace crdt
