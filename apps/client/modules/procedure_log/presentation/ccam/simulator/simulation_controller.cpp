/*
 * Holds the acts and circumstances of a billing simulation and has the core price them again when
 * they change. A change of act, date, patient or profile ends in `changeStep`, act edits passing
 * through `setActs` first; it asks for a quote under a new ticket, so that only the answer to the
 * latest question is kept. Readers such as `lineAt` pair `quote_` with `acts_`, and the quote lags
 * behind until its answer arrives. The acts can also become a procedure draft or a surgery type,
 * for which `collectActItems` first obtains their catalog items.
 */
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <algorithm>

#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rules.h"

namespace tavrel::client::procedure_log::ccam {

using bridge::CalendarDate;
using bridge::CallError;
using bridge::CatalogItem;
using bridge::Result;
using bridge::SimulatedActInput;

namespace {

template <class T>
QFuture<Result<T>> failed(CallError error) {
  QPromise<Result<T>> promise;
  promise.start();
  promise.addResult(Result<T>(Unexpected(std::move(error))));
  promise.finish();
  return promise.future();
}

template <class T>
std::vector<T> itemsOf(const bridge::List<T>& list) {
  return list ? *list : std::vector<T>{};
}

// The acts of the simulation as the user's catalog items, one core call
// after another in billing order; `done` gets the ids, or the first
// failure.
struct ActItems {
  std::vector<QString> codes;
  // Grows by one per good answer, so its size is also the index of the next code to ask for.
  std::vector<QString> ids;
  std::shared_ptr<CatalogStore> store;
  QPointer<QObject> context;
  std::function<void(Result<std::vector<QString>>)> done;

  // With codes A and B it asks for A, then B, and calls `done` when both sizes are 2; without
  // codes it calls `done` at once. The captured `self` keeps the run alive between calls. A code
  // listed twice is asked for twice, so that the ids stay parallel to the codes.
  static void next(std::shared_ptr<ActItems> self) {
    if (self->ids.size() == self->codes.size()) return self->done(std::move(self->ids));
    const QString code = self->codes[self->ids.size()];
    self->store->addReferenceAct(code).then(
        QCoreApplication::instance(), [self](Result<CatalogItem> item) {
          // The continuation runs on the application object, so the caller's future still gets an
          // answer after the controller is gone. Stopping here also ensures that a `done` given
          // ids finds the controller alive.
          if (!self->context) return self->done(Unexpected(CallError(bridge::CoreFailure{})));
          if (!item) return self->done(Unexpected(std::move(item).error()));
          self->ids.push_back(item->id());
          next(self);
        });
  }
};

void collectActItems(std::vector<QString> codes, std::shared_ptr<CatalogStore> store,
                     QObject* context, std::function<void(Result<std::vector<QString>>)> done) {
  auto run = std::make_shared<ActItems>();
  run->codes = std::move(codes);
  run->store = std::move(store);
  run->context = context;
  run->done = std::move(done);
  ActItems::next(run);
}

}  // namespace

// `profiles` may be null: no connection is made and no stored profile is known. Nothing is asked
// of the core yet, as there are no acts.
SimulationController::SimulationController(
    std::shared_ptr<repositories::BillingRepository> billing,
    std::shared_ptr<CatalogStore> catalogs, std::shared_ptr<BillingProfileStore> profiles,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures,
    std::shared_ptr<ProcedureDraftInbox> inbox, CalendarDate today, QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      billing_(std::move(billing)),
      catalogs_(std::move(catalogs)),
      profiles_(std::move(profiles)),
      procedures_(std::move(procedures)),
      inbox_(std::move(inbox)),
      date_(today) {
  if (profiles_)
    profileConnection_ = connect(profiles_.get(), &BillingProfileStore::changed, this,
                                 &SimulationController::onProfileChanged);
}

SimulationController::~SimulationController() { QObject::disconnect(profileConnection_); }

QDate SimulationController::qdate() const {
  return QDate(date_.year(), static_cast<int>(date_.month()), static_cast<int>(date_.day()));
}

std::vector<QString> SimulationController::dismissed() const {
  return {dismissed_.begin(), dismissed_.end()};
}

bool SimulationController::isFull() const { return count() >= kMaxSimulatedActs; }

QStringList SimulationController::codes() const {
  QStringList out;
  for (const auto& act : acts_) out << act.code();
  return out;
}

std::optional<bridge::BillingProfile> SimulationController::profile() const {
  if (override_) return override_;
  return storedProfile();
}

std::optional<bridge::BillingProfile> SimulationController::storedProfile() const {
  if (!profiles_ || !profiles_->profile()) return std::nullopt;
  return profiles_->profile()->profile();
}

int SimulationController::countOf(const QString& code) const { return ccam::countOf(acts_, code); }

std::optional<bridge::SimulationLine> SimulationController::lineAt(int index) const {
  return ccam::lineAt(quote_, acts_, index);
}

std::vector<std::pair<int, SimulatedActInput>> SimulationController::actsInBillingOrder() const {
  return ccam::actsInBillingOrder(acts_, quote_);
}

std::vector<bridge::BillingIssue> SimulationController::allIssues() const {
  return ccam::allIssues(quote_);
}

std::vector<bridge::BillingIssue> SimulationController::generalIssues() const {
  return ccam::generalIssues(quote_);
}

std::vector<bridge::BillingIssue> SimulationController::issuesInvolving(const QString& code) const {
  return ccam::issuesInvolving(quote_, code);
}

// Labels come from `add` and from the lines of each quote kept, and stay known after their act is
// removed.
std::optional<QString> SimulationController::labelOf(const QString& code) const {
  const auto found = labels_.constFind(code);
  if (found == labels_.constEnd()) return std::nullopt;
  return *found;
}

// The dismissed codes are passed in at each reading, so hiding or showing a suggestion needs no
// new quote.
std::vector<bridge::ActSuggestion> SimulationController::suggestionsAt(int index) const {
  return ccam::suggestionsAt(quote_, acts_, index, dismissed());
}

// An empty label becomes none, so it does not replace one already known.
bool SimulationController::add(const QString& code, const QString& label) {
  return add(code, label.isEmpty() ? std::nullopt : std::optional<QString>(label));
}

// The checks use the code as `simulationCode` returns it, so the copy limit counts it in the form
// stored in `acts_`. A refused act leaves labels and quote as they were.
bool SimulationController::add(const QString& typed, const std::optional<QString>& label) {
  const QString code = simulationCode(typed);
  if (code.isEmpty() || countOf(code) >= kMaxCopiesOfAct || isFull()) return false;
  // Recorded before `setActs`, whose signals may make a reader ask for the label.
  if (label) labels_.insert(code, *label);
  auto acts = acts_;
  acts.emplace_back(code, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt);
  setActs(std::move(acts));
  return true;
}

void SimulationController::remove(const QString& code) {
  auto acts = acts_;
  std::erase_if(acts, [&](const auto& act) { return act.code() == code; });
  setActs(std::move(acts));
}

void SimulationController::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  auto acts = acts_;
  acts.erase(acts.begin() + index);
  setActs(std::move(acts));
}

// Returns the acts so that the caller can hand them to `restore`. The dismissed suggestions are
// not returned and stay forgotten.
std::vector<SimulatedActInput> SimulationController::clear() {
  auto previous = acts_;
  dismissed_.clear();
  setActs({});
  return previous;
}

// Replaces the present acts rather than adding to them; a list longer than `kMaxSimulatedActs`
// loses its last ones.
void SimulationController::restore(const std::vector<SimulatedActInput>& acts) {
  const auto kept = std::min<std::size_t>(acts.size(), kMaxSimulatedActs);
  setActs({acts.begin(), acts.begin() + static_cast<std::ptrdiff_t>(kept)});
}

void SimulationController::replaceAt(int index, SimulatedActInput act) {
  if (index < 0 || index >= count()) return;
  auto acts = acts_;
  acts[static_cast<std::size_t>(index)] = std::move(act);
  setActs(std::move(acts));
}

// The index is checked here as well as in `replaceAt`, because the act is read before that call;
// the setters below do the same.
void SimulationController::setActivity(int index, std::optional<quint8> activity) {
  if (index < 0 || index >= count()) return;
  replaceAt(index, withActivity(acts_[static_cast<std::size_t>(index)], activity));
}

void SimulationController::setPhase(int index, std::optional<quint8> phase) {
  if (index < 0 || index >= count()) return;
  replaceAt(index, withPhase(acts_[static_cast<std::size_t>(index)], phase));
}

void SimulationController::setAssociation(int index,
                                          std::optional<bridge::AssociationCode> association) {
  if (index < 0 || index >= count()) return;
  replaceAt(index, withAssociation(acts_[static_cast<std::size_t>(index)], association));
}

void SimulationController::setSide(int index, std::optional<bridge::LimbSide> side) {
  if (index < 0 || index >= count()) return;
  replaceAt(index, withSide(acts_[static_cast<std::size_t>(index)], side));
}

void SimulationController::toggleModifier(int index, const QString& letter) {
  if (index < 0 || index >= count()) return;
  const auto& act = acts_[static_cast<std::size_t>(index)];
  replaceAt(index, withModifiers(act, toggledModifierLetters(act.modifiers(), letter)));
}

void SimulationController::setDate(const CalendarDate& date) {
  if (date == date_) return;
  date_ = date;
  // Comes after `date_` is set and before the new quote is asked for, so listeners read the new
  // date beside the old prices.
  if (!disposed()) emit dateChanged();
  changeStep();
}

void SimulationController::setQDate(const QDate& date) {
  // An invalid date, such as 30 February, leaves the present one.
  if (!date.isValid()) return;
  setDate(CalendarDate(date.year(), static_cast<quint32>(date.month()),
                       static_cast<quint32>(date.day())));
}

void SimulationController::setBirthDate(const std::optional<CalendarDate>& date) {
  if (date == birthDate_) return;
  birthDate_ = date;
  changeStep();
}

void SimulationController::setSex(const std::optional<bridge::Sex>& sex) {
  if (sex == sex_) return;
  sex_ = sex;
  changeStep();
}

void SimulationController::setLaterality(const std::optional<bridge::Laterality>& laterality) {
  if (laterality == laterality_) return;
  laterality_ = laterality;
  changeStep();
}

void SimulationController::overrideProfile(const std::optional<bridge::BillingProfile>& profile) {
  // An override equal to the stored profile is no override, so later changes of the stored one
  // show again; passing none removes the override.
  override_ = profile && profile == storedProfile() ? std::nullopt : profile;
  changeStep();
}

QFuture<Result<void>> SimulationController::saveProfileOverride() {
  // Nothing to save, or nowhere to save it, counts as success.
  if (!override_ || !profiles_) {
    QPromise<Result<void>> promise;
    promise.start();
    promise.addResult(Result<void>());
    promise.finish();
    return promise.future();
  }
  // The override is not cleared here; `onProfileChanged` drops it once the store reports an equal
  // profile.
  return profiles_->save(*override_)
      .then([](Result<bridge::BillingProfileState> saved) -> Result<void> {
        if (!saved) return Unexpected(std::move(saved).error());
        return {};
      });
}

void SimulationController::dismissSuggestion(const QString& code) {
  if (disposed()) return;
  dismissed_.insert(code);
  notify();
}

void SimulationController::restoreSuggestion(const QString& code) {
  if (disposed()) return;
  dismissed_.remove(code);
  notify();
}

// `codes` keeps order and repeats, so swapping two different acts or adding a second copy counts
// as a change, whereas a new modifier on the same codes does not emit `codesChanged`.
void SimulationController::setActs(std::vector<SimulatedActInput> acts) {
  const QStringList before = codes();
  acts_ = std::move(acts);
  if (!disposed() && codes() != before) emit codesChanged();
  changeStep();
}

void SimulationController::changeStep() {
  if (disposed()) return;
  // Shows the new inputs at once, still with the previous quote.
  notify();
  // Advanced even when no act is left: an answer in flight would otherwise bring back the quote of
  // removed acts. If tickets 1 and 2 are both unanswered, the answer to 1 is dropped whenever it
  // comes.
  const auto ticket = generation_.advance();
  if (acts_.empty()) {
    quote_.reset();
    error_.reset();
    notify();
    return;
  }
  const bool bilateral = laterality_ == bridge::Laterality::bilateral;
  bridge::SimulationInput input(date_, override_, birthDate_, sex_, bridge::makeList(acts_),
                                bilateral);
  resume(billing_->simulate(input), [this, ticket](Result<bridge::SimulationQuote> answer) {
    if (disposed() || !generation_.current(ticket)) return;
    if (answer) {
      for (const auto& line : itemsOf(answer->lines()))
        if (line.label()) labels_.insert(line.code(), *line.label());
      quote_ = std::move(*answer);
      error_.reset();
    } else {
      // The previous quote stays in place beside the error.
      error_ = std::move(answer).error();
    }
    notify();
  });
}

void SimulationController::onProfileChanged() {
  if (disposed()) return;
  // An override the store now matches has no effect left; a different one stays in force.
  if (override_ && override_ == storedProfile()) override_.reset();
  changeStep();
}

QFuture<Result<void>> SimulationController::prepareProcedure() {
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  auto finish = [promise](Result<void> result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  // Everything the draft takes is read now, so a change made while the
  // calls run does not mix two simulations.
  const auto ordered = actsInBillingOrder();
  std::vector<QString> codes;
  std::vector<bridge::BilledActInput> pending;
  // `index` is the act's position in `acts_`, which `lineAt` expects, and not its place in billing
  // order.
  for (const auto& [index, act] : ordered) {
    codes.push_back(act.code());
    auto side = act.side();
    // A side chosen on the act wins; otherwise the one on its quote line is taken, if there is
    // one.
    if (!side) {
      if (const auto line = lineAt(index)) side = line->side();
    }
    pending.emplace_back(QString(), act.activity(), act.phase(), act.modifiers(), act.association(),
                         side);
  }
  const auto date = date_;
  const auto birthDate = birthDate_;
  const auto sex = sex_;
  const auto laterality = laterality_;
  // The values read above are captured by copy, since they are used after this method has
  // returned. The blank procedure supplies the fields the simulation does not hold.
  resume(procedures_->blank(), [=, this](Result<bridge::ProcedureInput> blank) {
    if (!blank) return finish(Unexpected(std::move(blank).error()));
    collectActItems(codes, catalogs_, this,
                    [=, this, blank = std::move(*blank)](Result<std::vector<QString>> ids) {
                      if (!ids) return finish(Unexpected(std::move(ids).error()));
                      std::vector<bridge::BilledActInput> acts;
                      for (std::size_t i = 0; i < pending.size(); ++i) {
                        const auto& p = pending[i];
                        // `codes` and `pending` were filled together, so the id at `i` belongs to
                        // the act at `i`.
                        acts.emplace_back((*ids)[i], p.activity(), p.phase(), p.modifiers(),
                                          p.association(), p.side());
                      }
                      const auto& b = blank;
                      bridge::ProcedureInput draft(
                          date, b.lastName(), b.firstName(), birthDate, sex, b.tags(),
                          b.pathologies(), laterality, b.surgeryTypes(), b.laboratory(),
                          b.duration(), b.notes(), bridge::makeList(std::move(acts)), b.overFee(),
                          b.beneficiary(), b.emergency(), b.overFeeReason(), b.estimateGiven(),
                          b.dismissedSuggestions(), b.payments(), b.settled(), b.adverseEvent(),
                          b.adverseEventType(), b.adverseEventSeverity(),
                          b.adverseEventDescription(), b.postOpOutcome(), b.followUpNotes(),
                          b.satisfaction(), b.dismissedAttention());
                      // Written as the last step, so a failure before it leaves the inbox as it
                      // was.
                      inbox_->draft = std::move(draft);
                      finish(Result<void>());
                    });
  });
  return future;
}

QFuture<Result<CatalogItem>> SimulationController::createSurgeryType(const QString& name) {
  auto promise = std::make_shared<QPromise<Result<CatalogItem>>>();
  promise->start();
  auto future = promise->future();
  auto finish = [promise](Result<CatalogItem> result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  std::vector<QString> codes;
  for (const auto& [index, act] : actsInBillingOrder()) codes.push_back(act.code());
  // The steps below use this copy and the captured name, not the controller, which may be gone by
  // the time they run.
  auto catalogs = catalogs_;
  collectActItems(codes, catalogs, this, [=](Result<std::vector<QString>> ids) {
    if (!ids) return finish(Unexpected(std::move(ids).error()));
    catalogs->ensure(bridge::CatalogKind::surgeryType, name)
        .then(QCoreApplication::instance(),
              [=, wanted = std::move(*ids)](Result<CatalogItem> type) {
                if (!type) return finish(std::move(type));
                const auto linked = itemsOf(type->actIds());
                const auto missing = missingActIds(linked, wanted);
                if (missing.empty()) return finish(std::move(type));
                // The links already there are sent along with the missing ones: a type linked to a
                // and b, with c missing, is given a, b and c.
                auto all = linked;
                all.insert(all.end(), missing.begin(), missing.end());
                catalogs->setActs(type->id(), bridge::makeList(std::move(all)))
                    .then(QCoreApplication::instance(),
                          [finish](Result<CatalogItem> updated) { finish(std::move(updated)); });
              });
  });
  return future;
}

void SimulationController::onDispose() { QObject::disconnect(profileConnection_); }

}  // namespace tavrel::client::procedure_log::ccam
