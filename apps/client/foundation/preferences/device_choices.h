#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <functional>
#include <memory>

#include "client/foundation/bridge/call_error.h"

// The two rules every device choice follows. Reading never fails: a
// failed read gives the choice's default. A change is shown at once and
// written after; when the write fails and no later change was applied
// meanwhile, the previous value comes back.
//
// Thread rules: the application's thread only.
namespace tavrel::client::preferences {

// What `read` gives, or `fallback` when it fails in any way.
template <class T, class Read>
T storedChoice(Read read, T fallback) {
  bridge::Result<T> value = read();
  return value ? *value : fallback;
}

// The base of the preference controllers: a change notifier with one
// operation for its subclasses.
class DeviceChoices : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void changed();

 protected:
  // Applies `value` at once (notifying), then waits for `write`. A refused
  // write puts the previous value back (notifying again) when the current
  // value is still `value`, and fails the future with the write's error.
  // An unchanged value writes nothing and notifies nobody.
  template <class T>
  QFuture<bridge::Result<void>> selectChoice(T value, std::function<T()> current,
                                             std::function<QFuture<bridge::Result<void>>(T)> write,
                                             std::function<void(T)> apply) {
    auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
    promise->start();
    const T previous = current();
    if (value == previous) {
      promise->addResult(bridge::Result<void>());
      promise->finish();
      return promise->future();
    }
    apply(value);
    emit changed();
    write(value).then(
        this, [this, promise, value, previous, current, apply](bridge::Result<void> written) {
          if (!written && current() == value) {
            apply(previous);
            emit changed();
          }
          promise->addResult(std::move(written));
          promise->finish();
        });
    return promise->future();
  }
};

}  // namespace tavrel::client::preferences
