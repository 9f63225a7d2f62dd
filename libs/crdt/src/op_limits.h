// Bounds on decoded sizes, so that forged counts and runs cannot make the
// engine allocate or loop without end.
#pragma once

#include <cstddef>

namespace crdt {

// Operations (and predecessor or successor references) in one chunk.
inline constexpr std::size_t kMaxOpsPerChunk = std::size_t{1} << 23;
// Changes in one document chunk.
inline constexpr std::size_t kMaxChangesPerChunk = std::size_t{1} << 22;

}  // namespace crdt
