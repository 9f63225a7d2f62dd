#include "interop/fatal_error_hook.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

namespace tavrel::core {
namespace {

constexpr int kMaxFrames = 64;

std::once_flag hook_once;
std::atomic<bool> hook_installed{false};
// Read from the environment when the hook is installed, never afterwards:
// reading it while another thread changes it could crash.
std::atomic<bool> backtraces_on{false};
std::terminate_handler previous_hook = nullptr;
thread_local std::string recorded_backtrace;

bool backtraces_wanted() { return backtraces_on.load(std::memory_order_acquire); }

void record_backtrace() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  char** symbols = backtrace_symbols(frames, count);
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += symbols ? symbols[i] : "?";
    text += '\n';
  }
  std::free(symbols);
  recorded_backtrace = std::move(text);
}

[[noreturn]] void fatal_error_hook() {
  if (backtraces_wanted()) record_backtrace();
  if (previous_hook != nullptr) previous_hook();
  std::abort();
}

}  // namespace

void install_fatal_error_hook() {
  // No value asks for backtraces too; only "0" turns them off.
  const char* value = std::getenv(std::string(kBacktraceSetting).c_str());
  backtraces_on.store(value == nullptr || std::string_view(value) != "0",
                      std::memory_order_release);
  std::call_once(hook_once, [] {
    previous_hook = std::set_terminate(fatal_error_hook);
    hook_installed.store(true, std::memory_order_release);
  });
}

void record_failure_backtrace() {
  if (hook_installed.load(std::memory_order_acquire) && backtraces_wanted()) record_backtrace();
}

std::string take_recorded_backtrace() { return std::exchange(recorded_backtrace, {}); }

}  // namespace tavrel::core
