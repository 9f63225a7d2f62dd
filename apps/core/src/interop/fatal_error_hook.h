#pragma once

#include <string>
#include <string_view>

namespace tavrel::core {

// The environment setting that asks for backtraces of fatal errors: without
// a value, or with any value but "0", they are captured.
inline constexpr std::string_view kBacktraceSetting = "ORVANE_BACKTRACE";

// Installs, once per process, a terminate hook that records the failing
// thread's backtrace (when the setting asks for it) and then calls the hook
// installed before it. Each call reads the setting again; nothing else
// does, and the environment is never written: the interface's threads read
// it while the core starts, and a write then could crash them.
// Thread rules: any thread.
void install_fatal_error_hook();

// Records the calling thread's backtrace for a failure that is about to be
// raised and caught by a call's guard, when the hook is installed and the
// setting asks for backtraces; otherwise records nothing. The next
// take_recorded_backtrace() on this thread hands it over.
void record_failure_backtrace();

// Hands over the backtrace the hook recorded on the calling thread, one
// frame per line; empty when none was recorded. For the bridge, which
// attaches it to the failure it reports.
std::string take_recorded_backtrace();

}  // namespace tavrel::core
