#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/timing/clock.h"

namespace tavrel::client::repositories {
class CatalogRepository;
}

namespace tavrel::client::billing {
class BillingProfileStore;
}

// The state of the CCAM explorer, one per visit of its page: the chapter
// listing or the act search (debounced by 200 ms, at most 50 results), the
// sheet of the selected act and the back history of sheets reached from a
// sheet. Every question is dated by the simulation's date and asked again
// when that date or the stored billing profile changes. Chapter loads and
// searches share one generation counter and sheet loads have another, so
// only the latest question of each side is answered; after `dispose`
// nothing changes any more.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

class SimulationController;
using billing::BillingProfileStore;

class CcamExplorerController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the CCAM page")

 public:
  // The debounce of the act search.
  static constexpr timing::Millis kSearchDelay{200};
  // The most acts a search asks for.
  static constexpr quint32 kSearchLimit = 50;

  // `clock` outlives the controller (the search's debounce runs on it);
  // `profiles` may be null (no profile store: prices never change under
  // the page).
  CcamExplorerController(std::shared_ptr<repositories::CatalogRepository> catalogs,
                         std::shared_ptr<BillingProfileStore> profiles,
                         std::shared_ptr<SimulationController> simulation, timing::Clock& clock,
                         QObject* parent = nullptr);
  ~CcamExplorerController() override;

  const bridge::CalendarDate& date() const { return date_; }
  const std::optional<bridge::ReferenceInfo>& info() const { return info_; }
  const QString& query() const { return query_; }
  const std::vector<bridge::ReferenceAct>& results() const { return results_; }
  const std::optional<bridge::ReferenceChapterListing>& listing() const { return listing_; }
  bool loading() const { return loading_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  const std::optional<QString>& selected() const { return selected_; }
  const std::optional<bridge::ReferenceActDetails>& details() const { return details_; }
  bool loadingDetails() const { return loadingDetails_; }
  const std::optional<bridge::CallError>& detailsError() const { return detailsError_; }
  const std::vector<QString>& history() const { return history_; }
  SimulationController& simulation() const { return *simulation_; }
  // The profile store the prices follow; null without one.
  BillingProfileStore* profiles() const { return profiles_.get(); }

  bool searching() const { return !query_.trimmed().isEmpty(); }
  // The search results while searching, else the listing's acts.
  std::vector<bridge::ReferenceAct> acts() const;
  bool canGoBack() const { return !history_.empty(); }

  // None is the root. Completes when the listing is settled.
  QFuture<void> openChapter(std::optional<quint32> id);
  // Records `text` and schedules the search; an empty one asks nothing.
  void search(const QString& text);
  // Shows the sheet of `code` (already upper-cased); `follow` keeps the
  // act shown in the history.
  QFuture<void> select(const QString& code, bool follow = false);
  QFuture<void> back();
  // The new position in `acts`, or none when there is no act.
  std::optional<int> moveSelection(int delta);
  // The label of `code` among the acts shown and the sheet's related acts.
  std::optional<QString> labelOf(const QString& code) const;

 protected:
  void onDispose() override;

 private:
  void loadInfo();
  QFuture<void> loadDetails();
  void runSearch();
  void reload();
  void onSimulationChanged();

  std::shared_ptr<repositories::CatalogRepository> catalogs_;
  std::shared_ptr<BillingProfileStore> profiles_;
  std::shared_ptr<SimulationController> simulation_;

  bridge::CalendarDate date_;
  std::optional<bridge::ReferenceInfo> info_;
  QString query_;
  std::vector<bridge::ReferenceAct> results_;
  std::optional<bridge::ReferenceChapterListing> listing_;
  bool loading_ = true;
  std::optional<bridge::CallError> error_;
  std::optional<QString> selected_;
  std::optional<bridge::ReferenceActDetails> details_;
  bool loadingDetails_ = false;
  std::optional<bridge::CallError> detailsError_;
  std::vector<QString> history_;
  // Shared by chapter loads and searches.
  controllers::Generation listGeneration_;
  controllers::Generation detailsGeneration_;
  controllers::OneShotTimer debounce_{*this};
  QMetaObject::Connection profileConnection_;
  QMetaObject::Connection simulationConnection_;
};

}  // namespace tavrel::client::procedure_log::ccam
