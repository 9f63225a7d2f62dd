/*
 * Records each reported application state and passes it on as a signal, for one process-wide
 * instance or for separately made ones.
 */
#include "client/foundation/lifecycle/app_lifecycle.h"

#include <QGuiApplication>

namespace tavrel::client::lifecycle {

void AppLifecycle::followApplication() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return;
  connect(application, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::report);
}

void AppLifecycle::report(Qt::ApplicationState state) {
  // Stored before the signal, so that directly called listeners already read the new state.
  state_ = state;
  emit stateChanged(state);
}

AppLifecycle& applicationLifecycle() {
  // Set up on the first call only, which must therefore come after the QGuiApplication is created.
  static AppLifecycle* lifecycle = [] {
    auto* made = new AppLifecycle;
    made->followApplication();
    return made;
  }();
  return *lifecycle;
}

}  // namespace tavrel::client::lifecycle
