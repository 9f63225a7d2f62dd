// Zeroing of memory that held secrets, in a way the compiler cannot drop.
//
// Thread rules: wipe() may be called from any thread on memory the caller
// owns. The observer hook is process-wide and meant for tests only.
#pragma once

#include <cstdint>
#include <span>

namespace crypto {

// Overwrites every byte of `bytes` with zero (sodium_memzero: not removed by
// dead-store elimination). An empty span is allowed. Cannot fail.
void wipe(std::span<std::uint8_t> bytes);

// Test hook: while an instance is alive, every wipe() call reports the span
// it has just zeroed to `observer` (called after zeroing, before wipe()
// returns, on the wiping thread), so a test can check that key material is
// zeroed before its memory is released without reading freed memory.
// Instances must not overlap (one at a time per process); the observer must
// be thread-safe if other threads wipe meanwhile.
class ScopedWipeObserver {
 public:
  using Observer = void (*)(std::span<const std::uint8_t> wiped, void* context);
  ScopedWipeObserver(Observer observer, void* context);
  ~ScopedWipeObserver();
  ScopedWipeObserver(const ScopedWipeObserver&) = delete;
  ScopedWipeObserver& operator=(const ScopedWipeObserver&) = delete;
};

}  // namespace crypto
