#pragma once

#include <QObject>
#include <optional>

// Whether the application is in the foreground, as the interface follows
// it: unknown until the system first reports a state, then the last state
// reported. The application's source follows QGuiApplication's state
// changes; tests report states themselves.
//
// Thread rules: the application's thread only.
namespace tavrel::client::lifecycle {

class AppLifecycle : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Follows the running QGuiApplication from now on.
  void followApplication();

  // Unknown before the first report.
  std::optional<Qt::ApplicationState> state() const { return state_; }
  // Known and active (the foreground); false while unknown.
  bool resumed() const { return state_ == Qt::ApplicationActive; }

  // Records `state` and tells the listeners, also when it is unchanged.
  void report(Qt::ApplicationState state);

 signals:
  void stateChanged(Qt::ApplicationState state);

 private:
  std::optional<Qt::ApplicationState> state_;
};

// The application's own source; one for the process, never destroyed.
AppLifecycle& applicationLifecycle();

}  // namespace tavrel::client::lifecycle
