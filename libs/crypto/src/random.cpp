#include "crypto/random.h"

#if defined(__linux__)
#include <sys/random.h>

#include <cerrno>
#else
#include <sodium.h>

#include "sodium_runtime.h"
#endif

#include <atomic>

namespace crypto {
namespace {

// Number of live ScopedRandomFailure objects.
std::atomic<int> g_forced_failures{0};

}  // namespace

tavrel::Expected<void, CryptoFailure> fill_random(std::span<std::uint8_t> out) {
  if (g_forced_failures.load(std::memory_order_acquire) > 0) {
    return tavrel::make_unexpected(CryptoFailure::kRandomUnavailable);
  }
#if defined(__linux__)
  std::size_t done = 0;
  while (done < out.size()) {
    // getrandom returns at most 32 MiB per call and may be interrupted by a
    // signal; both are resumed. Flags 0: the kernel pool, blocking only
    // until it is first seeded.
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      wipe(out);
      return tavrel::make_unexpected(CryptoFailure::kRandomUnavailable);
    }
    done += static_cast<std::size_t>(n);
  }
#else
  // libsodium's system source (the system generator on Windows and the BSDs)
  // has no failure result: it aborts the process instead.
  detail::ensure_sodium();
  randombytes_buf(out.data(), out.size());
#endif
  return {};
}

ScopedRandomFailure::ScopedRandomFailure() {
  g_forced_failures.fetch_add(1, std::memory_order_acq_rel);
}

ScopedRandomFailure::~ScopedRandomFailure() {
  g_forced_failures.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace crypto
