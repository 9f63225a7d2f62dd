#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "runner/platform/crash_report.h"

namespace tavrel::runner::platform {
namespace {

struct FatalSignal {
  int number;
  const char* line;  // what follows kCrashLinePrefix
};

// Written out in full: strsignal() is not async-signal-safe.
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV (segmentation fault), backtrace:\n"},
    {SIGABRT, "SIGABRT (aborted), backtrace:\n"},
    {SIGBUS, "SIGBUS (bus error), backtrace:\n"},
    {SIGFPE, "SIGFPE (arithmetic error), backtrace:\n"},
    {SIGILL, "SIGILL (illegal instruction), backtrace:\n"},
};

constexpr int kMaxFrames = 64;
// A stack overflow leaves no room on the thread's own stack for the handler.
constexpr std::size_t kAlternateStackSize = 64 * 1024;

std::atomic<int> log_descriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void write_all(int descriptor, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

void report(int descriptor, const char* line, void* const* frames, int count) {
  write_all(descriptor, kCrashLinePrefix, sizeof kCrashLinePrefix - 1);
  write_all(descriptor, line, std::strlen(line));
  backtrace_symbols_fd(frames, count, descriptor);
}

extern "C" void on_fatal_signal(int number) {
  const int saved_errno = errno;
  const char* line = "(unknown), backtrace:\n";
  for (const FatalSignal& fatal : kFatalSignals) {
    if (fatal.number == number) line = fatal.line;
  }
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int log = log_descriptor.load(std::memory_order_acquire);
  if (log >= 0) report(log, line, frames, count);
  report(STDERR_FILENO, line, frames, count);

  // SA_RESETHAND has put back the default action; raise it now, with the
  // signal unblocked, so that the process ends as the signal would have
  // ended it.
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  errno = saved_errno;
  raise(number);
}

}  // namespace

void install_crash_report() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The first backtrace() loads the unwinder (a dlopen, which may allocate):
  // done here, never in the handler.
  void* frame[1];
  [[maybe_unused]] const int loaded = backtrace(frame, 1);

  static char alternate_stack[kAlternateStackSize];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (const FatalSignal& fatal : kFatalSignals) sigaction(fatal.number, &action, nullptr);
}

void report_crash_to(int descriptor) {
  log_descriptor.store(descriptor, std::memory_order_release);
}

}  // namespace tavrel::runner::platform
