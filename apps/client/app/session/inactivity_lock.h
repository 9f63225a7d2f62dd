#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/timing/clock.h"

// Asks for a lock when the chosen delay passes without activity, or when
// the application comes back to the foreground after an absence at least
// that long. It watches the whole application from its construction to its
// destruction (the shell holds one while it shows content).
//
// Activity is exactly: a key press or release; a mouse button press, a
// touch begin or a tablet press; a wheel turn or a native gesture; an
// input-method event; a change of the text or the selection of the focused
// text field; and a hover (the mouse moving with no button down), but only
// when strictly more than five seconds have passed since the last activity,
// so that a moving mouse costs one clock read and restarts the countdown
// at most once every five seconds. Pointer events count once, as their
// window receives them. Everything else (moves with a button held,
// releases, enter and leave) is ignored.
//
// The lock is asked with `away` true when the delay ran out while the
// application was known not to be in the foreground; false in the
// foreground or before its state is known.
//
// Thread rules: the application's thread only.
namespace tavrel::client::session {

class InactivityLock : public QObject {
  Q_OBJECT

 public:
  using Delay = std::optional<timing::Millis>;
  // A hover restarts the countdown only after this much quiet.
  static constexpr timing::Micros kHoverQuiet{5'000'000};

  // `clock` and `lifecycle` are borrowed and outlive the lock. `onLock` is
  // called at most once per countdown; it may destroy the lock only later
  // (deleteLater).
  InactivityLock(timing::Clock& clock, lifecycle::AppLifecycle& lifecycle, Delay delay,
                 std::function<void(bool away)> onLock, QObject* parent = nullptr);
  ~InactivityLock() override;

  Delay delay() const { return delay_; }
  // A different delay restarts the countdown from now; an equal one
  // changes nothing.
  void setDelay(Delay delay);
  timing::Micros lastActivity() const { return lastActivity_; }
  bool counting() const { return idleTimer_ != nullptr; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void restart();

 private:
  void onTimeout();
  void onResume();
  void watchFocusedField(QObject* focused);

  timing::Clock& clock_;
  lifecycle::AppLifecycle& lifecycle_;
  Delay delay_;
  std::function<void(bool)> onLock_;
  std::unique_ptr<timing::Timer> idleTimer_;
  timing::Micros lastActivity_{0};
  QPointer<QObject> watchedText_;
  std::vector<QMetaObject::Connection> watchedConnections_;
};

}  // namespace tavrel::client::session
