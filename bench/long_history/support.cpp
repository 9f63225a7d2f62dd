/*
 * Gives the bench's child processes their clock, statistics, memory readings, file access and core
 * start-up. A process calls open_state first, since reading the keys needs the installed state's
 * database; those keys then open the session that session_now returns. A failed check prints to
 * stderr and ends the process with code 2.
 */
#include "long_history/support.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"
#include "interop/shared_runtime.h"

namespace tavrel::core::long_history {

// The day is taken in UTC and floored, so -1 ms falls on 1969-12-31, not 1970-01-01.
core::CalendarDate calendar(std::int64_t ms) {
  const std::chrono::year_month_day d(std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms))));
  return {static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
          static_cast<unsigned>(d.day())};
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "long-history: %s failed\n", what);
  std::exit(2);
}

// A void result has no value to move out, so the header's template cannot serve it.
void must(Expected<void, CoreError> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "long-history: %s: %s (code %d)\n", what,
                 result.error().detail.value_or("").c_str(), static_cast<int>(result.error().code));
    std::exit(2);
  }
}

double ms_since(Steady::time_point t) {
  return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

// For an even count this is the upper middle value: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The index is q times the count, cut to a whole number: ten values at 0.5 give index 5, and at
// 1.0 the index 10 is held to 9.
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

std::string load_text() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

double rss_mib() {
  // Hands free heap pages back to the system first, so memory already released weighs less in the
  // reading.
  malloc_trim(0);
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

BenchClock* open_state(const fs::path& data) {
  // The static pointer keeps the clock alive until exit, so the raw pointer returned stays valid
  // for the caller to advance.
  static auto clock = std::make_shared<BenchClock>();
  start_shared_runtime();
  auto opened = open_core_state({data.string(), "linux", "Bloc 1"}, clock, shared_runtime());
  if (!opened) fail("opening the data folder");
  install_core_state(std::move(*opened));
  return clock.get();
}

Keys keys(const fs::path& folder) {
  std::ifstream in(folder / "recovery-code.txt");
  std::string code;
  std::getline(in, code);
  auto master = vault::decode_recovery_code(code);
  auto record = vault::load_vault_record(*core_state()->database);
  if (!master || !record || !*record) fail("reading the vault keys");
  return {std::move(*master), (*record)->vault_id};
}

void open_session_or_fail(const Keys& k) {
  // Passes a clone of the master key, so `k` keeps its own and can open a session again.
  auto opened = open_session(*core_state(), k.master.clone(), k.vault_id);
  if (!opened)
    must(Expected<void, CoreError>(make_unexpected(into_core_error(std::move(opened).error()))),
         "open session");
}

std::shared_ptr<Session> session_now() { return must(current_session(), "session"); }

// A file that cannot be opened gives empty bytes, not an exit.
Bytes read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("writing a document save");
}

}  // namespace tavrel::core::long_history
