#pragma once

#include <functional>

class QQuickView;

// The runner's whole life: the platform steps, the Qt application, the
// platform services, the main view that loads the compiled interface from
// the folder `data` beside the executable, and the event loop.
//
// Thread rules: call once per process, from the main thread.
namespace tavrel::runner {

struct StartHooks {
  // Called once the view exists, its engine carries the platform services
  // and the arguments, and the interface is about to load; for tests.
  std::function<void(QQuickView& view)> viewCreated;
};

// Runs until the window is closed or the session ends (SIGTERM, SIGINT,
// SIGHUP) and
// returns 0; returns 1 without ever showing the window when the interface
// cannot be loaded. `argv` must outlive the call.
int start(int& argc, char** argv, const StartHooks& hooks = {});

}  // namespace tavrel::runner
