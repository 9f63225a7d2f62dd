#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"

namespace tavrel::client::repositories {
class FavoriteChapterRepository;
}

// The favourite chapters of the CCAM explorer, one per visit of its page:
// the list as the core resolves it at the simulation's date, reloaded on
// each remote change of the favourites and each change of that date. A
// change shows at once (an added chapter at the end) and is undone when
// the core refuses it; every local change makes loads in flight stale.
// The changes reach the core one after the other, in the order they were
// made (the core answers calls in parallel: a star then an unstar sent
// together could be stored the other way round). Changes still waiting when
// the controller is destroyed are sent after it, in the same order.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

class SimulationController;

class FavoriteChaptersController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the CCAM page")

 public:
  FavoriteChaptersController(std::shared_ptr<repositories::FavoriteChapterRepository> favorites,
                             std::shared_ptr<SimulationController> simulation,
                             QObject* parent = nullptr);
  ~FavoriteChaptersController() override;

  const std::vector<bridge::ReferenceChapter>& favorites() const { return favorites_; }
  Q_INVOKABLE bool contains(quint32 id) const;
  // Fails with the core's failure once the change is undone.
  QFuture<bridge::Result<void>> setFavorite(const bridge::ReferenceChapter& chapter, bool favorite);
  QFuture<void> load();

 protected:
  void onDispose() override;

 private:
  void apply(const bridge::ReferenceChapter& chapter, bool favorite);
  // Starts the next waiting change unless one is with the core.
  void writeNext();
  void onSimulationChanged();

  std::shared_ptr<repositories::FavoriteChapterRepository> repository_;
  std::shared_ptr<SimulationController> simulation_;
  bridge::CalendarDate date_;
  std::vector<bridge::ReferenceChapter> favorites_;
  // A change made here, not yet sent to the core.
  struct Waiting {
    bridge::ReferenceChapter chapter;
    bool favorite = false;
    std::function<void(bridge::Result<void>)> finish;
  };
  void write(Waiting change);

  // The changes not yet sent, oldest first; `writing_` while one is sent,
  // `sent_` finishing with its answer.
  std::deque<Waiting> waiting_;
  bool writing_ = false;
  QFuture<void> sent_;
  // Also advanced by every local change.
  controllers::Generation generation_;
  QMetaObject::Connection simulationConnection_;
  QMetaObject::Connection remoteConnection_;
};

}  // namespace tavrel::client::procedure_log::ccam
