#include "presentation/ccam/favorites/favorite_chapters_controller.h"

#include <QPromise>
#include <algorithm>

#include "favorite_chapter_repository.h"
#include "presentation/ccam/simulator/simulation_controller.h"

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

}  // namespace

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
                  if (disposed() || !generation_.current(ticket) || !answer) return;
                  favorites_ = *answer ? **answer : std::vector<bridge::ReferenceChapter>{};
                  notify();
                });
}

void FavoriteChaptersController::apply(const bridge::ReferenceChapter& chapter, bool favorite) {
  generation_.advance();
  std::erase_if(favorites_, [&](const auto& c) { return c.id() == chapter.id(); });
  if (favorite) favorites_.push_back(chapter);
  notify();
}

QFuture<Result<void>> FavoriteChaptersController::setFavorite(
    const bridge::ReferenceChapter& chapter, bool favorite) {
  if (disposed() || favorite == contains(chapter.id())) return ready(Result<void>());
  apply(chapter, favorite);
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  auto finish = [promise](Result<void> result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  resume(repository_->setFavorite(chapter.id(), favorite),
         [this, chapter, favorite, finish](Result<void> stored) {
           if (stored) {
             // The core's order and labels replace the optimistic list.
             return load().then([finish] { finish({}); });
           }
           if (!disposed()) {
             apply(chapter, !favorite);
             load();
           }
           finish(std::move(stored));
           return QtFuture::makeReadyFuture();
         });
  return future;
}

void FavoriteChaptersController::onSimulationChanged() {
  if (disposed() || simulation_->date() == date_) return;
  date_ = simulation_->date();
  load();
}

void FavoriteChaptersController::onDispose() {
  QObject::disconnect(simulationConnection_);
  QObject::disconnect(remoteConnection_);
}

}  // namespace tavrel::client::procedure_log::ccam
