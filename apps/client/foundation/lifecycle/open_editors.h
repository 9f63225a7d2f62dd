#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "client/foundation/timing/clock.h"

// The editors open anywhere in the application that may hold edits the
// core has not stored yet, for what ends the editing under them: the lock
// (which takes the core's session away) and the window's close (which
// ends the process). Each saves them first through `flushAll`, and waits
// for it within a bound, so that neither has to trust an autosave timer
// that would fire too late.
//
// An editor is listed with its owner, a QObject; it stays listed as long
// as the owner exists, and its flush is never called after that.
//
// Thread rules: the application's thread only; the flushes' futures may
// finish on any thread.
namespace tavrel::client::lifecycle {

class OpenEditors {
 public:
  // Saves what the editor holds now; the future finishes once every edit
  // made before the call is stored or its failure recorded.
  using Flush = std::function<QFuture<void>()>;

  OpenEditors() = default;
  OpenEditors(const OpenEditors&) = delete;
  OpenEditors& operator=(const OpenEditors&) = delete;

  // Lists an editor. REQUIRES: `owner` is not null.
  void add(QObject* owner, Flush flush);
  // The editors listed whose owners still exist.
  int count() const;

  // Calls every listed editor's flush at once; the future finishes with
  // true once all their futures have finished (a cancelled one counts as
  // finished), or with false once `bound` has passed on `clock` before
  // that, whichever comes first. With no editor listed it is finished
  // (true) on return. `clock` must outlive the wait. A failed save counts
  // as finished: the editor keeps its edits and its error.
  // REQUIRES: a QCoreApplication exists.
  QFuture<bool> flushAll(timing::Clock& clock, timing::Millis bound);

 private:
  struct Entry {
    QPointer<QObject> owner;
    Flush flush;
  };
  void prune() const;

  mutable std::vector<Entry> entries_;
};

}  // namespace tavrel::client::lifecycle
