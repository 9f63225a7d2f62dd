/*
 * Loads the CCAM listing, the search results and the selected act's details for one date, and
 * keeps them as the state that the page reads after each `notify()`. The list (chapter or search)
 * and the details each have their own generation counter: starting a request advances it, and an
 * answer whose ticket is no longer current is dropped, so a slow answer cannot overwrite a newer
 * one. The date is taken from the simulation; when it changes, or the billing profile does,
 * `reload()` asks for everything shown again.
 */
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"

#include "client/foundation/repositories/catalog_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"

namespace tavrel::client::procedure_log::ccam {

using bridge::Result;

namespace {

QFuture<void> done() { return QtFuture::makeReadyFuture(); }

template <class T>
const std::vector<T>& itemsOf(const bridge::List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

}  // namespace

CcamExplorerController::CcamExplorerController(
    std::shared_ptr<repositories::CatalogRepository> catalogs,
    std::shared_ptr<BillingProfileStore> profiles, std::shared_ptr<SimulationController> simulation,
    timing::Clock& clock, QObject* parent)
    : ControllerBase(clock, parent),
      catalogs_(std::move(catalogs)),
      profiles_(std::move(profiles)),
      simulation_(std::move(simulation)),
      date_(simulation_->date()) {
  // The profile store is optional; without one, only the simulation's date triggers a reload.
  if (profiles_)
    profileConnection_ = connect(profiles_.get(), &BillingProfileStore::changed, this,
                                 &CcamExplorerController::reload);
  simulationConnection_ = connect(simulation_.get(), &SimulationController::changed, this,
                                  &CcamExplorerController::onSimulationChanged);
  loadInfo();
  openChapter(std::nullopt);
}

CcamExplorerController::~CcamExplorerController() {
  QObject::disconnect(profileConnection_);
  QObject::disconnect(simulationConnection_);
}

// Search results replace the chapter's acts while a search is on; `listing_` is kept meanwhile, so
// leaving the search brings it back.
std::vector<bridge::ReferenceAct> CcamExplorerController::acts() const {
  if (searching()) return results_;
  if (!listing_) return {};
  return itemsOf(listing_->acts());
}

// Opening a chapter also ends any search. The previous listing stays in place until the answer
// arrives, and also if it fails, so the page keeps its rows.
QFuture<void> CcamExplorerController::openChapter(std::optional<quint32> id) {
  if (disposed()) return done();
  debounce_.cancel();
  query_.clear();
  results_.clear();
  const auto ticket = listGeneration_.advance();
  loading_ = true;
  notify();
  return resume(catalogs_->referenceChapter(id, date_),
                [this, id, ticket](Result<std::optional<bridge::ReferenceChapterListing>> answer) {
                  if (disposed() || !listGeneration_.current(ticket)) return done();
                  // The test on `id` keeps the fallback from looping: an unknown chapter leads to
                  // one request for the root, and an empty answer for the root is stored as it is.
                  if (answer) {
                    // A chapter the nomenclature no longer knows at the date.
                    if (!answer->has_value() && id) return openChapter(std::nullopt);
                    listing_ = std::move(*answer);
                    error_.reset();
                  } else {
                    error_ = std::move(answer).error();
                  }
                  loading_ = false;
                  notify();
                  return done();
                });
}

void CcamExplorerController::search(const QString& text) {
  if (disposed()) return;
  query_ = text;
  debounce_.cancel();
  // Advancing now, and not only when the delayed search runs, drops an answer still under way for
  // the previous text during the wait.
  listGeneration_.advance();
  if (searching()) {
    // Loading is set from the first key, so the page already shows a wait during the delay before
    // the request.
    loading_ = true;
    notify();
    debounce_.start(kSearchDelay, [this] { runSearch(); });
    return;
  }
  // The search was emptied: the kept listing shows again without a new request, so nothing is left
  // to wait for.
  results_.clear();
  loading_ = false;
  error_.reset();
  notify();
}

void CcamExplorerController::runSearch() {
  if (disposed()) return;
  const auto ticket = listGeneration_.advance();
  // The request uses the trimmed text, while `query_` keeps what was typed, so the search field is
  // not rewritten under the user. If the request fails, the earlier results are kept.
  resume(catalogs_->searchReference(query_.trimmed(), kSearchLimit, date_),
         [this, ticket](Result<bridge::List<bridge::ReferenceAct>> answer) {
           if (disposed() || !listGeneration_.current(ticket)) return;
           if (answer) {
             results_ = itemsOf(*answer);
             error_.reset();
           } else {
             error_ = std::move(answer).error();
           }
           loading_ = false;
           notify();
         });
}

QFuture<void> CcamExplorerController::select(const QString& code, bool follow) {
  if (disposed()) return done();
  // Only following a link builds the way back. Select A, follow B, then C: the history is A, B,
  // and `back()` returns to B and leaves A. Following the act already selected adds nothing, and a
  // plain selection clears the history.
  if (follow && selected_ && *selected_ != code) {
    history_.push_back(*selected_);
  } else if (!follow) {
    history_.clear();
  }
  selected_ = code;
  return loadDetails();
}

QFuture<void> CcamExplorerController::back() {
  if (disposed() || history_.empty()) return done();
  selected_ = history_.back();
  history_.pop_back();
  return loadDetails();
}

QFuture<void> CcamExplorerController::loadDetails() {
  if (disposed() || !selected_) return done();
  const auto ticket = detailsGeneration_.advance();
  loadingDetails_ = true;
  notify();
  return resume(catalogs_->referenceActDetails(*selected_, date_),
                [this, ticket](Result<std::optional<bridge::ReferenceActDetails>> answer) {
                  if (disposed() || !detailsGeneration_.current(ticket)) return;
                  if (answer) {
                    // The answer can succeed and hold no details, when the act is unknown at the
                    // date. Both `details_` and `detailsError_` are then empty, which the page
                    // tells apart from a failure.
                    details_ = std::move(*answer);
                    detailsError_.reset();
                  } else {
                    // Unlike a failed list, failed details are cleared: kept, they would match the
                    // selected code after a reload and hide the error behind the old sheet.
                    details_.reset();
                    detailsError_ = std::move(answer).error();
                  }
                  loadingDetails_ = false;
                  notify();
                });
}

void CcamExplorerController::loadInfo() {
  resume(catalogs_->referenceInfo(), [this](Result<bridge::ReferenceInfo> answer) {
    // A failure is ignored: the reference's information is simply left unset, and the rest works
    // without it.
    if (disposed() || !answer) return;
    info_ = std::move(*answer);
    notify();
  });
}

// Repeats the current question instead of going back to the root: the same search, after its usual
// delay, or the last chapter of the path. The selected act is reloaded as well; without a
// selection that call does nothing.
void CcamExplorerController::reload() {
  if (disposed()) return;
  if (searching()) {
    search(query_);
  } else {
    std::optional<quint32> id;
    if (listing_ && !itemsOf(listing_->path()).empty()) id = itemsOf(listing_->path()).back().id();
    openChapter(id);
  }
  loadDetails();
}

void CcamExplorerController::onSimulationChanged() {
  // The simulation also signals when its acts change; only a new date calls for a reload.
  if (disposed() || simulation_->date() == date_) return;
  date_ = simulation_->date();
  reload();
}

std::optional<int> CcamExplorerController::moveSelection(int delta) {
  const auto shown = acts();
  if (shown.empty()) return std::nullopt;
  const int last = static_cast<int>(shown.size()) - 1;
  int position = -1;
  if (selected_)
    for (int i = 0; i <= last; ++i)
      if (shown[static_cast<std::size_t>(i)].code() == *selected_) position = i;
  int target;
  if (position < 0)
    target = delta >= 1 ? 0 : last;
  else
    target = std::clamp(position + delta, 0, last);
  // Selecting without `follow` clears the history, so moving through the list also ends the way
  // back.
  select(shown[static_cast<std::size_t>(target)].code());
  return target;
}

// Looks through the acts listed, then the details' own act and its related ones, since an act can
// be added to the simulation from the sheet without being in the list.
std::optional<QString> CcamExplorerController::labelOf(const QString& code) const {
  for (const auto& act : acts())
    if (act.code() == code) return act.label();
  if (!details_) return std::nullopt;
  if (details_->code() == code) return details_->label();
  for (const auto& act : itemsOf(details_->incompatibleActs()))
    if (act.code() == code) return act.label();
  for (const auto& activity : itemsOf(details_->activities()))
    for (const auto& act : itemsOf(activity.complementaryActs()))
      if (act.code() == code) return act.label();
  return std::nullopt;
}

// The store and the simulation are shared and may outlive this controller, so their signals are
// cut as soon as it is disposed; the destructor does the same, and disconnecting twice has no
// effect.
void CcamExplorerController::onDispose() {
  QObject::disconnect(profileConnection_);
  QObject::disconnect(simulationConnection_);
}

}  // namespace tavrel::client::procedure_log::ccam
