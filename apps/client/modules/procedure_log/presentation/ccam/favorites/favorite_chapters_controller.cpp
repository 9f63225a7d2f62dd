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
    : QObject(parent),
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
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  auto future = promise->future();
  if (disposed_) {
    promise->finish();
    return future;
  }
  const quint64 generation = ++generation_;
  repository_->favorites(date_).then(
      this, [this, generation, promise](Result<bridge::List<bridge::ReferenceChapter>> answer) {
        if (!disposed_ && generation == generation_ && answer) {
          favorites_ = *answer ? **answer : std::vector<bridge::ReferenceChapter>{};
          emit changed();
        }
        promise->finish();
      });
  return future;
}

void FavoriteChaptersController::apply(const bridge::ReferenceChapter& chapter, bool favorite) {
  ++generation_;
  std::erase_if(favorites_, [&](const auto& c) { return c.id() == chapter.id(); });
  if (favorite) favorites_.push_back(chapter);
  emit changed();
}

QFuture<Result<void>> FavoriteChaptersController::setFavorite(
    const bridge::ReferenceChapter& chapter, bool favorite) {
  if (disposed_ || favorite == contains(chapter.id())) return ready(Result<void>());
  apply(chapter, favorite);
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  repository_->setFavorite(chapter.id(), favorite)
      .then(this, [this, chapter, favorite, promise](Result<void> stored) {
        if (stored) {
          load().then(this, [promise] {
            promise->addResult(Result<void>());
            promise->finish();
          });
          return;
        }
        if (!disposed_) {
          apply(chapter, !favorite);
          load();
        }
        promise->addResult(std::move(stored));
        promise->finish();
      });
  return future;
}

void FavoriteChaptersController::onSimulationChanged() {
  if (disposed_ || simulation_->date() == date_) return;
  date_ = simulation_->date();
  load();
}

void FavoriteChaptersController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(simulationConnection_);
  QObject::disconnect(remoteConnection_);
}

}  // namespace tavrel::client::procedure_log::ccam
