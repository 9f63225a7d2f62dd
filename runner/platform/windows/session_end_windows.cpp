// Windows ends a session by closing the application's windows itself; there
// is no signal to turn into a close. Compiled only on Windows.
#include "runner/platform/session_end.h"

namespace tavrel::runner::platform {

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {}

}  // namespace tavrel::runner::platform
