#include "crypto/wipe.h"

#include <sodium.h>

#include <atomic>

namespace crypto {
namespace {

struct WipeHook {
  ScopedWipeObserver::Observer observer;
  void* context;
};

// Written only by ScopedWipeObserver; read on every wipe.
std::atomic<const WipeHook*> g_hook{nullptr};

}  // namespace

void wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  if (const WipeHook* hook = g_hook.load(std::memory_order_acquire)) {
    hook->observer(bytes, hook->context);
  }
}

ScopedWipeObserver::ScopedWipeObserver(Observer observer, void* context) {
  g_hook.store(new WipeHook{observer, context}, std::memory_order_release);
}

ScopedWipeObserver::~ScopedWipeObserver() {
  delete g_hook.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace crypto
