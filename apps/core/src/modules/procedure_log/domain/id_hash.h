#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crypto/uuid.h"

namespace tavrel::core::procedure_log {

// Hash of a 16-byte id for the per-call maps keyed by catalog item id. The
// ids are random or derived by a keyed hash, so their first eight bytes are
// already well spread.
struct IdHash {
  std::size_t operator()(const crypto::Uuid& id) const noexcept {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, id.bytes().data(), sizeof a);
    std::memcpy(&b, id.bytes().data() + sizeof a, sizeof b);
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ULL));
  }
};

}  // namespace tavrel::core::procedure_log
