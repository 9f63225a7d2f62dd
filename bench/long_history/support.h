// What every phase of the long-history bench shares: its options, the
// advancing clock, failing loudly, the timing and memory readings, and the
// opening of a data folder's core state in this process (the core holds one
// state per process, so each phase is a child process of its own).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core_bench_fixture.h"
// After the fixture, whose dates are the procedure log's.
#include "api/procedure_log.h"
#include "foundation/vault/recovery_code.h"
#include "interop/session.h"

namespace tavrel::core::long_history {

namespace fs = std::filesystem;
using namespace procedure_log;
using Steady = std::chrono::steady_clock;

inline constexpr std::string_view kPin = "582064";
inline constexpr std::int64_t kDayMs = 86'400'000;
// 2021-01-04 08:00 UTC, the first day of the five years.
inline constexpr std::int64_t kStartMs = 1'609'747'200'000;
inline constexpr std::int64_t kFiveYearsMs = 1826 * kDayMs;
inline constexpr int kLastFullYear = 2025;
// Procedures of --verify unless a size is given.
inline constexpr int kVerifySize = 1000;

struct Options {
  int size = 5'000;
  std::uint64_t seed = 20'210'104;
  int saves_lo = 15;
  int saves_hi = 25;
  int reps = 5;
  fs::path cache = fs::temp_directory_path() / "tavrel-long-history";
  // --verify: two runs of the seed compared; kVerifySize procedures unless
  // a size is given.
  bool verify = false;
};

// ---- the advancing clock ----
// Unlike the core's clocks it moves: the generator sets it forward, never back,
// between operations; the core only reads it.

class BenchClock final : public core::Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms_.load()));
  }
  std::chrono::year_month_day today() const override {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
  }
  void set(std::int64_t ms) { ms_.store(std::max(ms, ms_.load())); }
  std::int64_t ms() const { return ms_.load(); }

 private:
  std::atomic<std::int64_t> ms_{kStartMs};
};

core::CalendarDate calendar(std::int64_t ms);

[[noreturn]] void fail(const char* what);

template <class T>
T must(Expected<T, CoreError> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "long-history: %s: %s (code %d)\n", what,
                 result.error().detail.value_or("").c_str(), static_cast<int>(result.error().code));
    std::exit(2);
  }
  return std::move(*result);
}

void must(Expected<void, CoreError> result, const char* what);

double ms_since(Steady::time_point t);
double median(std::vector<double> v);
double percentile(std::vector<double> v, double q);

// The load average, as /proc/loadavg gives its first three fields.
std::string load_text();
// VmRSS in MiB after malloc_trim(0).
double rss_mib();

// Opens the core state of the data folder `data` in this process, with the
// bench's clock.
BenchClock* open_state(const fs::path& data);

struct Keys {
  vault::MasterKey master;
  vault::VaultId vault_id;
};

// The master key from `folder`'s recovery code and the vault's id; the state
// is open.
Keys keys(const fs::path& folder);
// Opens the session with `k`; on a failure prints its code and text and exits.
void open_session_or_fail(const Keys& k);

std::shared_ptr<Session> session_now();

Bytes read_bytes(const fs::path& file);
void write_bytes(const fs::path& file, const Bytes& bytes);

}  // namespace tavrel::core::long_history
