#include "crypto/wipe.h"

#include <sodium.h>

#include <atomic>

namespace crypto {
namespace {

// Written only by ScopedWipeObserver; read on every wipe. The context is
// stored before the observer is published and the observer is withdrawn
// first, so a wipe never sees a half-set hook; nothing is allocated, so a
// wipe racing with the observer's end cannot touch freed memory.
std::atomic<void*> g_context{nullptr};
std::atomic<ScopedWipeObserver::Observer> g_observer{nullptr};

}  // namespace

void wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  if (const auto observer = g_observer.load(std::memory_order_acquire)) {
    observer(bytes, g_context.load(std::memory_order_relaxed));
  }
}

ScopedWipeObserver::ScopedWipeObserver(Observer observer, void* context) {
  g_context.store(context, std::memory_order_relaxed);
  g_observer.store(observer, std::memory_order_release);
}

ScopedWipeObserver::~ScopedWipeObserver() { g_observer.store(nullptr, std::memory_order_release); }

}  // namespace crypto
