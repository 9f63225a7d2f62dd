#pragma once

// The last words of a crashing runner: on SIGSEGV, SIGABRT, SIGBUS, SIGFPE
// or SIGILL, one line naming the signal and then the stack's frames are
// written to standard error and to the log file, and the signal is raised
// again with its default action, so that the process still ends as the
// signal ends it (core dump included). Only async-signal-safe calls run in
// the handler.
//
// Thread rules: `install_crash_report` once, from the main thread, before
// other threads start; `report_crash_to` from any thread.
namespace tavrel::runner::platform {

// The line's opening, before the signal's name: "orvane: fatal signal ".
inline constexpr char kCrashLinePrefix[] = "orvane: fatal signal ";

void install_crash_report();

// Where the report goes besides standard error: an open descriptor that
// stays valid until the next call, or -1 for none.
void report_crash_to(int descriptor);

}  // namespace tavrel::runner::platform
