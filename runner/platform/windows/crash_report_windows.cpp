// The Windows side of the crash report: none yet (Windows reports a crash
// through its own error reporting). Compiled only on Windows.
#include "runner/platform/crash_report.h"

namespace tavrel::runner::platform {

void install_crash_report() {}

void report_crash_to(int) {}

}  // namespace tavrel::runner::platform
