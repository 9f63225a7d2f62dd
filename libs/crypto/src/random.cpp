#include "crypto/random.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>

namespace crypto {
namespace {

// Number of live ScopedRandomFailure objects.
std::atomic<int> g_forced_failures{0};

}  // namespace

tavrel::Expected<void, CryptoFailure> fill_random(std::span<std::uint8_t> out) {
  if (g_forced_failures.load(std::memory_order_acquire) > 0) {
    return tavrel::make_unexpected(CryptoFailure::kRandomUnavailable);
  }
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
  return {};
}

ScopedRandomFailure::ScopedRandomFailure() {
  g_forced_failures.fetch_add(1, std::memory_order_acq_rel);
}

ScopedRandomFailure::~ScopedRandomFailure() {
  g_forced_failures.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace crypto
