/*
 * Keeps a list of favourite chapters that shows a change before the core has stored it.
 * `setFavorite` alters the list, queues the change and returns a future; `writeNext` lets one
 * change out at a time, and `write` settles it by undoing a refused one, loading the core's list
 * when due and starting the next. `generation_` is advanced by loads and local changes alike, so
 * an answer that predates either is dropped. On destruction the queue passes to `sendAfter`, which
 * runs on the application object and needs no controller.
 */
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"

#include <QCoreApplication>
#include <QPromise>
#include <algorithm>

#include "client/foundation/repositories/favorite_chapter_repository.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"

namespace tavrel::client::procedure_log::ccam {

using bridge::Result;

namespace {

template <class T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

// Sends `changes` to the core one after the other once `before` has
// finished, with no controller left to show them: the page has gone, but
// what the surgeon changed on it is still stored, in its order.
template <class Change>
void sendAfter(QFuture<void> before,
               std::shared_ptr<repositories::FavoriteChapterRepository> repository,
               std::deque<Change> changes) {
  QObject* const anchor = QCoreApplication::instance();
  if (changes.empty() || anchor == nullptr) return;
  // The application object is the context because no controller is left, and the captured
  // `repository` stays alive for the calls still to come. Each step waits for the answer and for
  // `finish` before the recursion sends the next change.
  before.then(anchor, [anchor, repository, changes = std::move(changes)]() mutable {
    Change next = std::move(changes.front());
    changes.pop_front();
    auto stored = repository->setFavorite(next.chapter.id(), next.favorite);
    auto finished = stored.then(anchor, [finish = std::move(next.finish)](Result<void> result) {
      finish(std::move(result));
    });
    sendAfter(std::move(finished), std::move(repository), std::move(changes));
  });
}

}  // namespace

// `simulation` must not be null. `date_` reads the member, not the moved-from parameter, and so
// needs `simulation_` declared before it.
FavoriteChaptersController::FavoriteChaptersController(
    std::shared_ptr<repositories::FavoriteChapterRepository> favorites,
    std::shared_ptr<SimulationController> simulation, QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      repository_(std::move(favorites)),
      simulation_(std::move(simulation)),
      date_(simulation_->date()) {
  simulationConnection_ = connect(simulation_.get(), &SimulationController::changed, this,
                                  &FavoriteChaptersController::onSimulationChanged);
  remoteConnection_ = repository_->remoteChanges(this, [this] { load(); });
  load();
}

FavoriteChaptersController::~FavoriteChaptersController() {
  QObject::disconnect(simulationConnection_);
  QObject::disconnect(remoteConnection_);
  // The answer to the change being sent no longer reaches this controller,
  // so the ones behind it are sent from here, after that answer.
  sendAfter(writing_ ? sent_ : QtFuture::makeReadyFuture(), repository_, std::move(waiting_));
}

bool FavoriteChaptersController::contains(quint32 id) const {
  return std::any_of(favorites_.begin(), favorites_.end(),
                     [id](const auto& chapter) { return chapter.id() == id; });
}

QFuture<void> FavoriteChaptersController::load() {
  if (disposed()) return QtFuture::makeReadyFuture();
  const auto ticket = generation_.advance();
  return resume(repository_->favorites(date_),
                [this, ticket](Result<bridge::List<bridge::ReferenceChapter>> answer) {
                  // A failed answer keeps the list shown; a null list in a good answer empties it.
                  if (disposed() || !generation_.current(ticket) || !answer) return;
                  favorites_ = *answer ? **answer : std::vector<bridge::ReferenceChapter>{};
                  notify();
                });
}

void FavoriteChaptersController::apply(const bridge::ReferenceChapter& chapter, bool favorite) {
  // Without this, a load asked before the change could still answer and put the old list back.
  generation_.advance();
  std::erase_if(favorites_, [&](const auto& c) { return c.id() == chapter.id(); });
  if (favorite) favorites_.push_back(chapter);
  notify();
}

QFuture<Result<void>> FavoriteChaptersController::setFavorite(
    const bridge::ReferenceChapter& chapter, bool favorite) {
  // Compared with the optimistic list, so a star followed at once by an unstar queues both, while
  // a second star succeeds without a call.
  if (disposed() || favorite == contains(chapter.id())) return ready(Result<void>());
  apply(chapter, favorite);
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  auto finish = [promise](Result<void> result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  waiting_.push_back({chapter, favorite, std::move(finish)});
  writeNext();
  return future;
}

void FavoriteChaptersController::writeNext() {
  if (writing_ || waiting_.empty()) return;
  Waiting next = std::move(waiting_.front());
  waiting_.pop_front();
  writing_ = true;
  write(std::move(next));
}

void FavoriteChaptersController::write(Waiting change) {
  auto stored = repository_->setFavorite(change.chapter.id(), change.favorite);
  sent_ = QFuture<void>(stored);
  resume(stored, [this, change = std::move(change)](Result<void> stored) {
    // Cleared first, or `writeNext` below would return at once and the queue would stop.
    writing_ = false;
    QFuture<void> loaded = QtFuture::makeReadyFuture();
    if (!stored && !disposed()) apply(change.chapter, !change.favorite);
    // The core's order and labels replace the optimistic list once no
    // later change waits (its own answer loads again).
    if (!disposed() && (waiting_.empty() || !stored)) loaded = load();
    // Must follow the check of `waiting_`, since it takes the next change out of that queue.
    writeNext();
    // A refusal is reported without waiting for the reload; a success waits for `loaded`, which is
    // already finished when later changes are queued.
    if (!stored) {
      change.finish(std::move(stored));
      return QtFuture::makeReadyFuture();
    }
    return loaded.then([finish = change.finish] { finish({}); });
  });
}

void FavoriteChaptersController::onSimulationChanged() {
  // The signal covers the whole simulation, but the date is the only part of it that a load sends.
  if (disposed() || simulation_->date() == date_) return;
  date_ = simulation_->date();
  load();
}

void FavoriteChaptersController::onDispose() {
  QObject::disconnect(simulationConnection_);
  QObject::disconnect(remoteConnection_);
}

}  // namespace tavrel::client::procedure_log::ccam
