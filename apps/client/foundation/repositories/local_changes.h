#pragma once

#include <QFuture>
#include <QObject>

#include "client/foundation/bridge/call_error.h"

// The news that the procedure log changed on this device: one `changed`
// after each successful mutation of the nine that announce (procedure
// save, delete and restore; payment record and removal; billing profile;
// payment delay; backup import; erase). No payload and no history: a
// listener hears only what completes after it connected. Events are
// emitted after the current step of the event loop, never inside the
// mutation's completion.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class LocalChanges : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Completes with `call`'s result unchanged, announcing it first when it
  // succeeded. `call` was already issued.
  template <class T>
  QFuture<bridge::Result<T>> after(QFuture<bridge::Result<T>> call) {
    return call.then(this, [this](bridge::Result<T> result) {
      if (result) QMetaObject::invokeMethod(this, &LocalChanges::changed, Qt::QueuedConnection);
      return result;
    });
  }

 signals:
  void changed();
};

}  // namespace tavrel::client::repositories
