#include <atomic>

#include "blake3_kernel.h"

namespace crypto::blake3_detail {
namespace {

HashManyFn kernel_of(Backend backend) {
#ifdef TAVREL_BLAKE3_X86
  switch (backend) {
    case Backend::kAvx2:
      return hash_many_avx2;
    case Backend::kSse41:
      return hash_many_sse41;
    case Backend::kPortable:
      break;
  }
#else
  (void)backend;
#endif
  return hash_many_portable;
}

Backend widest_supported() {
  if (backend_supported(Backend::kAvx2)) return Backend::kAvx2;
  if (backend_supported(Backend::kSse41)) return Backend::kSse41;
  return Backend::kPortable;
}

std::atomic<HashManyFn>& active() {
  static std::atomic<HashManyFn> kernel{kernel_of(widest_supported())};
  return kernel;
}

}  // namespace

bool backend_supported(Backend backend) {
#ifdef TAVREL_BLAKE3_X86
  // The first hash may run from a static constructor, before the compiler's
  // own CPU detection has run.
  __builtin_cpu_init();
  switch (backend) {
    case Backend::kAvx2:
      // The AVX2 kernel hands its leftover inputs to the SSE4.1 one. The
      // check includes the operating system's support for the wide registers.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("sse4.1");
    case Backend::kSse41:
      return __builtin_cpu_supports("sse4.1");
    case Backend::kPortable:
      break;
  }
  return true;
#else
  return backend == Backend::kPortable;
#endif
}

HashManyFn active_hash_many() { return active().load(std::memory_order_relaxed); }

bool select_backend(Backend backend) {
  if (!backend_supported(backend)) return false;
  active().store(kernel_of(backend), std::memory_order_relaxed);
  return true;
}

}  // namespace crypto::blake3_detail
