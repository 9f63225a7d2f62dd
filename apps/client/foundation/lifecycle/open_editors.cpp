#include "client/foundation/lifecycle/open_editors.h"

#include <QCoreApplication>
#include <QPromise>
#include <memory>

namespace tavrel::client::lifecycle {
namespace {

// One `flushAll`: the flushes still running and the bound's timer; the
// first of the last flush and the timer finishes the promise.
struct Wait {
  QPromise<bool> promise;
  int left = 0;
  std::unique_ptr<timing::Timer> bound;
  bool finished = false;

  void finish(bool allSaved) {
    if (finished) return;
    finished = true;
    bound.reset();
    promise.addResult(allSaved);
    promise.finish();
  }
  void oneEnded() {
    if (--left == 0) finish(true);
  }
};

}  // namespace

void OpenEditors::add(QObject* owner, Flush flush) {
  prune();
  entries_.push_back({owner, std::move(flush)});
}

int OpenEditors::count() const {
  prune();
  return static_cast<int>(entries_.size());
}

void OpenEditors::prune() const {
  std::erase_if(entries_, [](const Entry& entry) { return entry.owner.isNull(); });
}

QFuture<bool> OpenEditors::flushAll(timing::Clock& clock, timing::Millis bound) {
  prune();
  auto wait = std::make_shared<Wait>();
  wait->promise.start();
  QFuture<bool> result = wait->promise.future();
  // Asked of every editor before any answer is counted: a flush that is
  // done on return must not finish the wait while others are still to ask.
  std::vector<QFuture<void>> flushes;
  const std::vector<Entry> listed = entries_;
  for (const Entry& entry : listed) {
    if (!entry.owner.isNull()) flushes.push_back(entry.flush());
  }
  if (flushes.empty()) {
    wait->finish(true);
    return result;
  }
  wait->left = static_cast<int>(flushes.size());
  wait->bound = clock.start(bound, false, [weak = std::weak_ptr<Wait>(wait)] {
    if (auto held = weak.lock()) held->finish(false);
  });
  QObject* const anchor = QCoreApplication::instance();
  for (QFuture<void>& flush : flushes) {
    flush.then(anchor, [wait] { wait->oneEnded(); }).onCanceled(anchor, [wait] {
      wait->oneEnded();
    });
  }
  return result;
}

}  // namespace tavrel::client::lifecycle
