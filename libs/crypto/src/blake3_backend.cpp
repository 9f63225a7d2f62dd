#include <atomic>

#include "blake3_kernel.h"

namespace crypto::blake3_detail {
namespace {

HashManyFn kernel_of(Backend backend) {
  switch (backend) {
    case Backend::kPortable:
      break;
  }
  return hash_many_portable;
}

Backend widest_supported() { return Backend::kPortable; }

std::atomic<HashManyFn>& active() {
  static std::atomic<HashManyFn> kernel{kernel_of(widest_supported())};
  return kernel;
}

}  // namespace

bool backend_supported(Backend backend) { return backend == Backend::kPortable; }

HashManyFn active_hash_many() { return active().load(std::memory_order_relaxed); }

bool select_backend(Backend backend) {
  if (!backend_supported(backend)) return false;
  active().store(kernel_of(backend), std::memory_order_relaxed);
  return true;
}

}  // namespace crypto::blake3_detail
