#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <memory>
#include <type_traits>

#include "client/foundation/routing/container.h"
#include "client/foundation/timing/clock.h"

// What every screen controller shares: a change signal that falls silent
// once the controller is disposed, continuations of core calls that run on
// the application's thread and never touch a destroyed controller, and
// timers on an injectable clock that stop with the controller.
//
// A controller follows one pattern for each request (see Generation):
//
//   const auto ticket = generation_.advance();
//   resume(repository.load(), [this, ticket](Result<X> answer) {
//     if (disposed() || !generation_.current(ticket)) return;
//     ...; notify();
//   });
//
// Thread rules: the application's thread only; the calls it resumes may
// finish on any thread.
namespace tavrel::client::controllers {

class OneShotTimer;

class ControllerBase : public QObject, public routing::Disposable {
  Q_OBJECT

 public:
  // `clock` is borrowed and outlives the controller; tests pass a manual one.
  explicit ControllerBase(timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~ControllerBase() override;

  ControllerBase(const ControllerBase&) = delete;
  ControllerBase& operator=(const ControllerBase&) = delete;

  bool disposed() const { return disposed_; }
  // Marks the controller disposed, stops its timers and runs `onDispose`,
  // once; later calls do nothing. Calls already sent still complete, and
  // their continuations see `disposed()`. A route-scoped controller is
  // disposed by its route when the page goes.
  Q_INVOKABLE void dispose() override;

  timing::Clock& clock() const { return clock_; }

 signals:
  // The controller's state changed; views read it again.
  void changed();

 protected:
  // Emits `changed` unless disposed: every notification goes through here.
  void notify();
  // Releases subscriptions and listeners; called once by `dispose`.
  virtual void onDispose() {}

  // Runs `body(result)` on the application's thread once `call` finishes,
  // unless the controller was destroyed meanwhile (a disposed one still
  // runs it: the body decides what a late answer may change). The returned
  // future finishes after the body; when the body returns a QFuture<void>,
  // after that one too, so callers can await a chain of calls.
  //
  // The continuation is anchored on the application object, not on the
  // controller: Qt 6.4 asserts when a continuation's context object is
  // destroyed before the call finishes, which a route-scoped controller may
  // well be. A guarded pointer stands in for the context's lifetime.
  // REQUIRES: a QCoreApplication exists.
  template <class T, class F>
  QFuture<void> resume(QFuture<T> call, F body);

 private:
  friend class OneShotTimer;

  timing::Clock& clock_;
  bool disposed_ = false;
  QVector<OneShotTimer*> timers_;
};

template <class T, class F>
QFuture<void> ControllerBase::resume(QFuture<T> call, F body) {
  QPointer<ControllerBase> self(this);
  QObject* const anchor = QCoreApplication::instance();
  using Returned = std::invoke_result_t<F&, T>;
  if constexpr (std::is_same_v<Returned, QFuture<void>>) {
    return call
        .then(anchor,
              [self, body = std::move(body)](T value) mutable -> QFuture<void> {
                if (self.isNull()) return QtFuture::makeReadyFuture();
                return body(std::move(value));
              })
        .unwrap();
  } else {
    static_assert(std::is_void_v<Returned>, "the body returns nothing or a QFuture<void>");
    return call.then(anchor, [self, body = std::move(body)](T value) mutable {
      if (!self.isNull()) body(std::move(value));
    });
  }
}

// A route-scoped controller for the router: the page's QML may still read
// it while the page goes, so it is deleted from the event loop.
template <class T>
std::shared_ptr<T> deletedLater(T* controller) {
  return std::shared_ptr<T>(controller, [](T* c) { c->deleteLater(); });
}

}  // namespace tavrel::client::controllers
