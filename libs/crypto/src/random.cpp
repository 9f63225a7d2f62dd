#include "crypto/random.h"

#if defined(__linux__)
#include <sys/random.h>

#include <cerrno>
#else
#include <sodium.h>

#include "sodium_runtime.h"
#endif

#include <atomic>
#include <cstdint>

namespace crypto {
namespace {

// Number of live plain ScopedRandomFailure objects.
std::atomic<int> g_forced_failures{0};
// Whether a counted ScopedRandomFailure is alive, and how many draws it
// still lets succeed (it may go below zero: every draw takes one).
std::atomic<bool> g_counted_failure{false};
std::atomic<std::int64_t> g_successes_left{0};
// Every fill_random call of the process.
std::atomic<std::uint64_t> g_draws{0};

}  // namespace

tavrel::Expected<void, CryptoFailure> fill_random(std::span<std::uint8_t> out) {
  g_draws.fetch_add(1, std::memory_order_acq_rel);
  if (g_forced_failures.load(std::memory_order_acquire) > 0) {
    return tavrel::make_unexpected(CryptoFailure::kRandomUnavailable);
  }
  if (g_counted_failure.load(std::memory_order_acquire) &&
      g_successes_left.fetch_sub(1, std::memory_order_acq_rel) <= 0) {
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

ScopedRandomFailure::ScopedRandomFailure()
    : draws_at_start_(g_draws.load(std::memory_order_acquire)) {
  g_forced_failures.fetch_add(1, std::memory_order_acq_rel);
}

ScopedRandomFailure::ScopedRandomFailure(std::uint64_t successes)
    : counted_(true), draws_at_start_(g_draws.load(std::memory_order_acquire)) {
  // Saturated: a budget beyond the signed range never runs out in practice.
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  g_successes_left.store(static_cast<std::int64_t>(successes < kMax ? successes : kMax),
                         std::memory_order_release);
  g_counted_failure.store(true, std::memory_order_release);
}

ScopedRandomFailure::~ScopedRandomFailure() {
  if (counted_) {
    g_counted_failure.store(false, std::memory_order_release);
  } else {
    g_forced_failures.fetch_sub(1, std::memory_order_acq_rel);
  }
}

std::uint64_t ScopedRandomFailure::draws_seen() const {
  return g_draws.load(std::memory_order_acquire) - draws_at_start_;
}

}  // namespace crypto
