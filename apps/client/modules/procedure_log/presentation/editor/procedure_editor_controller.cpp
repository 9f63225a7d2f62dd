/*
 * Turns each edit into a new immutable-style input, then tells the views, starts the autosave
 * timer and, where the field calls for it, asks for a new quote and new ranked acts. The card
 * edits build a changed list and go through `update` to `updateTo`, which drops edits that change
 * nothing. A save runs from `flush` through `startSave`, `send` and `finishSave`, sharing one
 * promise until no re-save is owed. Local edits are told apart from stored values by comparing
 * `input_` with `baseline_`, so both must be kept in step whenever a stored version arrives.
 * Answers that come late are checked against the current state before they are applied.
 */
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QPointer>
#include <utility>

#include "client/foundation/lifecycle/open_editors.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/domain/act_pricing.h"
#include "client/modules/procedure_log/domain/surgery_sides.h"
#include "client/modules/procedure_log/presentation/billing/billing_card_model.h"
#include "client/modules/procedure_log/presentation/editor/billed_acts.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/modules/procedure_log/presentation/payments/payments_card_model.h"

namespace tavrel::client::procedure_editor {
namespace {

using namespace bridge;

// A null list reads as empty. The result is a copy, so callers can change it freely before handing
// it back through `update`.
template <class T>
std::vector<T> itemsOf(const List<T>& list) {
  return list ? *list : std::vector<T>();
}

QStringList textsOf(const List<QString>& list) {
  QStringList texts;
  if (list) texts = QStringList(list->begin(), list->end());
  return texts;
}

template <class T>
QVariant listValue(std::vector<T> items) {
  return QVariant::fromValue(makeList(std::move(items)));
}

}  // namespace

ProcedureEditorController::ProcedureEditorController(
    std::shared_ptr<repositories::BillingRepository> billing, catalogs::CatalogStore* catalog,
    QString id, ProcedureInput input, SavedCallback onSaved, bool isPersisted,
    billing::BillingProfileStore* profiles,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures, timing::Clock* clock,
    QObject* parent)
    : ControllerBase(clock ? *clock : timing::systemClock(), parent),
      billing_(std::move(billing)),
      procedures_(std::move(procedures)),
      catalog_(catalog),
      profiles_(profiles),
      id_(std::move(id)),
      onSaved_(std::move(onSaved)),
      initialInput_(input),
      input_(input),
      baseline_(input),
      isPersisted_(isPersisted) {
  // Catalog changes can alter how acts are shown, which acts are offered and what they cost, so
  // the views are told first and both requests go out again.
  catalogConnection_ = connect(catalog_, &catalogs::CatalogStore::changed, this, [this] {
    if (disposed()) return;
    notify();
    loadRankedActs();
    requote();
  });
  profileConnection_ = connect(profiles_, &billing::BillingProfileStore::changed, this, [this] {
    if (!disposed()) requote();
  });
  // Taken before the first requests, so that the first notification signals only what differs from
  // the state the editor opened with.
  told_ = shown();
  loadRankedActs();
  requote();
}

ProcedureEditorController::~ProcedureEditorController() = default;

// ---- fields

bool ProcedureEditorController::update(ProcedureField field, const QVariant& value) {
  // No value comes back when the field refuses the one given; the input then stays as it is and no
  // save is scheduled.
  auto next = withValue(input_, field, value);
  if (!next) return false;
  return updateTo(field, std::move(*next));
}

QVariant ProcedureEditorController::value(ProcedureField field) const {
  return valueOf(input_, field);
}

bool ProcedureEditorController::update(int field, const QVariant& value) {
  if (!isProcedureFieldIndex(field)) return false;
  // QML hands a script array to a QVariant parameter as the QJSValue
  // itself, not as a list: unwrapped here, the id lists of the catalog
  // fields reach the field table in a form it accepts.
  if (value.metaType() == QMetaType::fromType<QJSValue>()) {
    return update(static_cast<ProcedureField>(field), value.value<QJSValue>().toVariant());
  }
  // The cast picks the overload that takes a ProcedureField; passing the plain int would call this
  // method again without end.
  return update(static_cast<ProcedureField>(field), value);
}

QVariant ProcedureEditorController::value(int field) const {
  if (!isProcedureFieldIndex(field)) return {};
  return value(static_cast<ProcedureField>(field));
}

bool ProcedureEditorController::updateTo(ProcedureField field, ProcedureInput next) {
  // Surgery entries must agree with the laterality, so both change in one input: views and saves
  // never get the new laterality from this edit with entries still in the old form.
  if (field == ProcedureField::laterality) {
    const bool sides = next.laterality() == Laterality::bilateral;
    auto normalized = withValue(
        next, ProcedureField::surgeryTypes,
        listValue(procedure_log::normalizedSurgeries(itemsOf(next.surgeryTypes()), sides)));
    if (normalized) next = std::move(*normalized);
  }
  // Compared after the normalization, so an edit that ends in the same input starts no timer,
  // notification or quote.
  if (sameAs(next, input_)) return false;
  // Copied before `setInput` replaces the input; the checks below need the surgery types from
  // before the edit.
  const ProcedureInput old = input_;
  setInput(std::move(next));
  // The cards' slots read this flag while `notify` runs. It is cleared straight after, as a
  // notification from a save or a quote must refresh the cards again.
  cardsUnchanged_ = !shownOnCards(field);
  notify();
  cardsUnchanged_ = false;
  autosave_.start(kAutosaveDelay, [this] { flush(); });
  // Compares the inputs instead of testing `field`, because a laterality edit can change the
  // surgery types too.
  if (!sameField(old, input_, ProcedureField::surgeryTypes)) {
    const auto before = itemsOf(old.surgeryTypes());
    const auto after = itemsOf(input_.surgeryTypes());
    // Ranked acts depend on the distinct ids alone: setting a side on an entry changes the surgery
    // types but needs no new request.
    if (procedure_log::distinctIds(before) != procedure_log::distinctIds(after)) {
      loadRankedActs();
    }
    const QStringList additions = linkedActAdditions(
        before, after, acts(), [this](const QString& id) { return catalog_->byId(id); });
    if (!additions.isEmpty()) {
      // The `this->` is needed: the local `acts` is already in scope in its own initializer and
      // would hide the method.
      auto acts = this->acts();
      for (const QString& actId : additions) {
        // A linked act starts with its id alone: no activity, phase, modifiers, association or
        // side, in that order.
        acts.emplace_back(actId, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt);
      }
      // Runs `updateTo` a second time, for the acts field. The surgery types are equal in that
      // pass, so it adds no further linked acts and the nesting stops there.
      updateActs(std::move(acts));
    }
  }
  if (requotes(field)) requote();
  return true;
}

// Every later replacement of the input goes through here, as this is where the change flags are
// raised and the cached `values_` dropped. It tells nobody; the caller must call `notify`.
void ProcedureEditorController::setInput(ProcedureInput input) {
  if (sameAs(input, input_)) return;
  // Compared before `input_` is overwritten, and or-ed with the old flag so that several changes
  // before one `notify` still count as a change.
  surgeriesMoved_ = surgeriesMoved_ || !sameField(input, input_, ProcedureField::surgeryTypes) ||
                    !sameField(input, input_, ProcedureField::laterality);
  inputMoved_ = true;
  input_ = std::move(input);
  values_.reset();
}

// Position i holds the field with index i. The list is rebuilt on the first read after a change,
// and the returned reference must not be kept across a change of the input.
const QVariantList& ProcedureEditorController::values() const {
  if (!values_) {
    QVariantList list;
    list.reserve(kProcedureFieldCount);
    for (int i = 0; i < kProcedureFieldCount; ++i) {
      list.append(valueOf(input_, static_cast<ProcedureField>(i)));
    }
    values_ = std::move(list);
  }
  return *values_;
}

QString ProcedureEditorController::saveErrorText() const {
  return saveError_ ? errors::errorMessage(*saveError_) : QString();
}

QObject* ProcedureEditorController::catalogStore() const { return catalog_; }

QStringList ProcedureEditorController::surgeryTypeIds() const {
  QStringList ids;
  for (const SurgeryInput& s : itemsOf(input_.surgeryTypes())) ids.append(s.surgeryTypeId());
  return ids;
}

QVariantList ProcedureEditorController::surgerySides() const {
  QVariantList sides;
  for (const SurgeryInput& s : itemsOf(input_.surgeryTypes())) {
    sides.append(s.side() ? static_cast<int>(*s.side()) : -1);
  }
  return sides;
}

payments::PaymentsCardModel* ProcedureEditorController::paymentsCard() {
  // The ledger is made first because the model works on a reference to it. The model is a child of
  // the controller and also the connection's context, so the slot cannot run after the model is
  // gone.
  if (!paymentsCard_) {
    ledger_ = std::make_unique<EditorPaymentLedger>(*this);
    paymentsCard_ = new payments::PaymentsCardModel(*ledger_, paymentsNow_, this);
    connect(this, &ProcedureEditorController::changed, paymentsCard_, [this] {
      if (!cardsUnchanged_) paymentsCard_->refresh();
    });
  }
  return paymentsCard_;
}

QObject* ProcedureEditorController::paymentsCardObject() { return paymentsCard(); }

billing::BillingCardModel* ProcedureEditorController::billingCard() {
  if (!billingCard_) {
    // Same order as for the payments card: the source must exist before the model that reads
    // through it.
    billingSource_ = std::make_unique<EditorBillingSource>(*this);
    billingCard_ = new billing::BillingCardModel(*billingSource_, catalog_, profiles_, this);
    connect(this, &ProcedureEditorController::changed, billingCard_, [this] {
      if (!cardsUnchanged_) billingCard_->refresh();
    });
  }
  return billingCard_;
}

QObject* ProcedureEditorController::billingCardObject() { return billingCard(); }

bool ProcedureEditorController::sidesAllowed() const {
  return input_.laterality() == Laterality::bilateral;
}

void ProcedureEditorController::setSaveState(SaveState state) {
  saveState_ = state;
  notify();
}

// ---- quotes and ranked acts

void ProcedureEditorController::requote() {
  // Each request takes the next number, and only the newest may answer. If requests 4 and 5 are
  // out and 4 answers last, 4 differs from `quoteSequence_` and is dropped. A failed answer leaves
  // the previous quote in place.
  const quint64 sequence = ++quoteSequence_;
  resume(billing_->quote(input_), [this, sequence](Result<ProcedureQuote> answer) {
    if (disposed() || sequence != quoteSequence_ || !answer) return;
    quote_ = std::move(*answer);
    notify();
  });
}

void ProcedureEditorController::loadRankedActs() {
  const QStringList ids = procedure_log::distinctIds(itemsOf(input_.surgeryTypes()));
  resume(catalog_->actsFor(makeList(std::vector<QString>(ids.begin(), ids.end()))),
         [this, ids](Result<List<CatalogItem>> answer) {
           if (disposed() || !answer) return;
           // Guards by content, not by number: an answer for one surgery type is dropped if a
           // second was added meanwhile, but still applies if the ids were changed and then
           // changed back.
           if (procedure_log::distinctIds(itemsOf(input_.surgeryTypes())) != ids) return;
           rankedActs_ = itemsOf(*answer);
           notify();
         });
}

// ---- saving

bool ProcedureEditorController::hasPendingChanges() const {
  // A stored procedure is pending as soon as it differs from the baseline, even when the user has
  // typed the opening value back: opened with A, saved as B and set to A again, it must be saved
  // once more. One not yet stored must also differ from what it opened with, so opening an editor
  // and leaving it untouched stores nothing.
  if (sameAs(input_, baseline_)) return false;
  return isPersisted_ || !sameAs(input_, initialInput_);
}

QFuture<void> ProcedureEditorController::flush() {
  // This call covers whatever the timer was waiting to save.
  autosave_.cancel();
  if (saving_) {
    // The save under way may already have sent its copy of the input, so later edits need another
    // round. The caller gets the same future, which completes after that round.
    resave_ = true;
    return saveDone_->future();
  }
  if (!hasPendingChanges()) return QtFuture::makeReadyFuture();
  saveDone_ = std::make_shared<QPromise<void>>();
  saveDone_->start();
  // Taken before `startSave`, since `finishSave` empties `saveDone_` when the save ends.
  QFuture<void> done = saveDone_->future();
  startSave();
  return done;
}

void ProcedureEditorController::startSave() {
  saving_ = true;
  setSaveState(SaveState::saving);
  // Nothing is stored yet, so there is no record to merge.
  if (!isPersisted_) {
    send();
    return;
  }
  // The stored record may hold another device's change that reached the
  // store before it reached this editor; merging it first keeps this save
  // from writing the older value back.
  resume(procedures_->get(id_), [this](Result<std::optional<ProcedureRecord>> stored) {
    // When the read fails or finds no record, the save goes on with the input as it stands.
    if (stored && stored->has_value()) {
      const ProcedureInput& remote = (*stored)->input();
      // Must run before `baseline_` moves to the stored version. With a baseline note of "a", an
      // input still at "a" and a stored "b", the old baseline shows that the user left the note
      // alone, so "b" is kept.
      ProcedureInput merged = mergeRemote(input_, baseline_, remote);
      const bool moved = !sameAs(merged, input_);
      setInput(std::move(merged));
      baseline_ = remote;
      if (moved && !disposed()) {
        notify();
        requote();
      }
    }
    send();
  });
}

void ProcedureEditorController::send() {
  // A copy, as the user may keep typing until the answer comes. It becomes the baseline on
  // success: if "Ann" was sent and the input is now "Anna", the two still differ and the edit
  // stays pending.
  const ProcedureInput sent = input_;
  resume(procedures_->save(id_, sent), [this, sent](Result<ProcedureRecord> saved) {
    if (saved) {
      isPersisted_ = true;
      baseline_ = sent;
      saveError_.reset();
      setSaveState(SaveState::saved);
      if (onSaved_) onSaved_(*saved);
    } else {
      // Set before `setSaveState`, whose notification covers the error text along with the state.
      // The baseline is left alone, so the edits remain pending for the next flush.
      saveError_ = saved.error();
      setSaveState(SaveState::failed);
    }
    finishSave();
  });
}

void ProcedureEditorController::finishSave() {
  saving_ = false;
  // Starts the owed round with the same `saveDone_`, so futures already handed out wait for it
  // too. The flag is cleared first, so that a flush during the new round can ask for another.
  if (resave_ && !disposed()) {
    resave_ = false;
    // Edits made during the save may have started the timer; the round below takes them along.
    autosave_.cancel();
    if (hasPendingChanges()) {
      startSave();
      return;
    }
  }
  resave_ = false;
  // Moved out before it is finished: code waiting on the future may call `flush` at once, which
  // then finds no save under way and can set a new promise.
  const auto done = std::move(saveDone_);
  if (done) done->finish();
}

// ---- remote versions and lifecycle

void ProcedureEditorController::applyRemote(const ProcedureRecord& record) {
  if (disposed() || record.id() != id_) return;
  // The merge needs the old baseline to see which fields were edited here, so the baseline is
  // replaced only afterwards. Edits made here still differ from it and stay pending.
  setInput(mergeRemote(input_, baseline_, record.input()));
  baseline_ = record.input();
  isPersisted_ = true;
  notify();
  requote();
}

void ProcedureEditorController::onDispose() {
  // The timer's flush is dropped, so a host that wants the last edits stored must call `flush`
  // before disposing.
  autosave_.cancel();
  disconnect(catalogConnection_);
  disconnect(profileConnection_);
}

void ProcedureEditorController::listIn(lifecycle::OpenEditors& editors) {
  // Disposal is tested when the editors are flushed, not when this one is listed.
  editors.add(this, [this] { return disposed() ? saveUnderWay() : flush(); });
}

// Unlike `onDispose`, leaves the autosave timer running, so an edit still waiting is saved.
void ProcedureEditorController::detach() {
  detached_ = true;
  disconnect(catalogConnection_);
  disconnect(profileConnection_);
}

ProcedureEditorController::Shown ProcedureEditorController::shown() const {
  return Shown{isPersisted_, saveState_,   saveErrorText(),
               hasQuote(),   totalCents(), canAddPayment()};
}

void ProcedureEditorController::notify() {
  // The cards read the catalog store when told: after `detach` that store
  // may be gone before a save's answer arrives.
  if (detached_ || disposed()) return;
  const Shown now = shown();
  // The flags are cleared and `told_` is set before any signal goes out. A slot that edits the
  // input then raises the flags anew, and its nested `notify` compares against the values being
  // told now.
  const bool values = std::exchange(inputMoved_, false);
  const bool surgeries = std::exchange(surgeriesMoved_, false);
  const bool save = now.isPersisted != told_.isPersisted || now.saveState != told_.saveState ||
                    now.saveErrorText != told_.saveErrorText;
  const bool amounts = now.hasQuote != told_.hasQuote || now.totalCents != told_.totalCents ||
                       now.canAddPayment != told_.canAddPayment;
  told_ = now;
  if (values) emit valuesChanged();
  if (save) emit saveChanged();
  if (amounts) emit quoteChanged();
  if (surgeries) emit surgeryTypesChanged();
  ControllerBase::notify();
}

QFuture<void> ProcedureEditorController::saveUnderWay() const {
  if (saving_ && saveDone_) return saveDone_->future();
  return QtFuture::makeReadyFuture();
}

// ---- surgery types

void ProcedureEditorController::setSurgeryTypeIds(const QStringList& ids) {
  const bool sides = input_.laterality() == Laterality::bilateral;
  update(ProcedureField::surgeryTypes,
         listValue(procedure_log::surgeriesFor(itemsOf(input_.surgeryTypes()), ids, sides)));
}

void ProcedureEditorController::removeSurgeryTypeAt(int position) {
  auto surgeries = itemsOf(input_.surgeryTypes());
  if (position < 0 || static_cast<std::size_t>(position) >= surgeries.size()) return;
  // Removes by position, not by id, because a pair holds the same id twice.
  surgeries.erase(surgeries.begin() + position);
  update(ProcedureField::surgeryTypes, listValue(std::move(surgeries)));
}

void ProcedureEditorController::setSurgerySide(int position, const QVariant& side) {
  std::optional<LimbSide> limb;
  // An invalid or null value clears the side; a value that is no number or no known side index
  // changes nothing.
  if (side.isValid() && !side.isNull()) {
    bool ok = false;
    const int index = side.toInt(&ok);
    if (!ok || !isLimbSideIndex(index)) return;
    limb = static_cast<LimbSide>(index);
  }
  update(ProcedureField::surgeryTypes,
         listValue(procedure_log::withSurgerySide(itemsOf(input_.surgeryTypes()), position, limb)));
}

// ---- billed acts

std::vector<BilledActInput> ProcedureEditorController::acts() const {
  return itemsOf(input_.acts());
}

std::vector<PaymentInput> ProcedureEditorController::payments() const {
  return itemsOf(input_.payments());
}

void ProcedureEditorController::updateActs(std::vector<BilledActInput> acts) {
  update(ProcedureField::acts, listValue(std::move(acts)));
}

void ProcedureEditorController::addAct(const QString& actId) {
  // No list comes back when the act is not to be added, and the input then stays untouched.
  if (auto next = withActAdded(acts(), actId)) updateActs(std::move(*next));
}

QFuture<Result<void>> ProcedureEditorController::addReferenceAct(const QString& code) {
  // Not through `resume`: the caller awaits the outcome. Anchored on the
  // application, as a destroyed context object would assert.
  QPointer<ProcedureEditorController> self(this);
  return catalog_->addReferenceAct(code).then(QCoreApplication::instance(),
                                              [self](Result<CatalogItem> item) -> Result<void> {
                                                if (!item) return make_unexpected(item.error());
                                                // The catalog may answer after the editor is closed
                                                // or detached. The act is then not added here, yet
                                                // the caller still gets success, as the catalog call
                                                // itself succeeded.
                                                if (self && !self->disposed() && !self->detached())
                                                  self->addAct(item->id());
                                                return {};
                                              });
}

QFuture<Result<void>> ProcedureEditorController::addSuggestion(const ActSuggestion& suggestion) {
  return addReferenceAct(suggestion.code());
}

void ProcedureEditorController::removeActAt(int position) {
  auto list = acts();
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return;
  list.erase(list.begin() + position);
  updateActs(std::move(list));
}

// Shared path of the act setters: `change` gets the old act and returns the whole new one, so each
// setter must pass on the fields it does not change. A position outside the list does nothing.
void ProcedureEditorController::replaceActAt(
    int position, const std::function<BilledActInput(const BilledActInput&)>& change) {
  auto list = acts();
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return;
  list[position] = change(list[position]);
  updateActs(std::move(list));
}

void ProcedureEditorController::setActivity(int position, std::optional<quint8> activity) {
  replaceActAt(position, [&](const BilledActInput& a) {
    return BilledActInput(a.actId(), activity, a.phase(), a.modifiers(), a.association(), a.side());
  });
}

void ProcedureEditorController::setPhase(int position, std::optional<quint8> phase) {
  replaceActAt(position, [&](const BilledActInput& a) {
    return BilledActInput(a.actId(), a.activity(), phase, a.modifiers(), a.association(), a.side());
  });
}

void ProcedureEditorController::setAssociation(int position, std::optional<AssociationCode> code) {
  replaceActAt(position, [&](const BilledActInput& a) {
    return BilledActInput(a.actId(), a.activity(), a.phase(), a.modifiers(), code, a.side());
  });
}

void ProcedureEditorController::setSide(int position, std::optional<LimbSide> side) {
  replaceActAt(position, [&](const BilledActInput& a) {
    return BilledActInput(a.actId(), a.activity(), a.phase(), a.modifiers(), a.association(), side);
  });
}

void ProcedureEditorController::toggleModifier(int position, const QString& letter) {
  replaceActAt(position, [&](const BilledActInput& a) {
    return BilledActInput(a.actId(), a.activity(), a.phase(),
                          billing::toggledModifiers(a.modifiers(), letter), a.association(),
                          a.side());
  });
}

std::optional<QuoteLine> ProcedureEditorController::lineAt(int position) const {
  // Qualified because the member of the same name hides the free function.
  return procedure_editor::lineAt(quote_, acts(), position);
}

std::vector<std::pair<qsizetype, BilledActInput>> ProcedureEditorController::actsInBillingOrder()
    const {
  return procedure_editor::actsInBillingOrder(quote_, acts());
}

std::vector<ActSuggestion> ProcedureEditorController::suggestionsAt(int position) const {
  return suggestionsFor(lineAt(position), acts(), textsOf(input_.dismissedSuggestions()),
                        [this](const QString& id) { return catalog_->byId(id); });
}

// Works on fields whose value reads as a string list; `present` says whether the code should end
// up in it.
void ProcedureEditorController::toggleCodeIn(ProcedureField field, const QString& code,
                                             bool present) {
  if (disposed()) return;
  const QStringList current = valueOf(input_, field).toStringList();
  update(field, toggledCode(current, code, present));
}

void ProcedureEditorController::dismissSuggestion(const QString& code) {
  toggleCodeIn(ProcedureField::dismissedSuggestions, code, true);
}

void ProcedureEditorController::restoreSuggestion(const QString& code) {
  toggleCodeIn(ProcedureField::dismissedSuggestions, code, false);
}

void ProcedureEditorController::ignoreAttention(const QString& key) {
  toggleCodeIn(ProcedureField::dismissedAttention, key, true);
}

void ProcedureEditorController::restoreAttention(const QString& key) {
  toggleCodeIn(ProcedureField::dismissedAttention, key, false);
}

qint64 ProcedureEditorController::totalCents() const {
  // The over-fee is read from the input and so counts at once, before a new quote. A quoted 12000
  // with an over-fee of 3000 gives 15000; with no quote, or one without a total, the result is
  // 3000.
  const qint64 quoted = quote_ && quote_->total() ? *quote_->total() : 0;
  return quoted + input_.overFee().value_or(0);
}

// ---- payments

bool ProcedureEditorController::canAddPayment() const {
  // Read on every notification: counted without copying the payments.
  const List<PaymentInput> list = input_.payments();
  // A null list means no payments, so there is room. With one fewer than `kMaxPayments` one more
  // fits; at the limit none does.
  return !list || list->size() < kMaxPayments;
}

bool ProcedureEditorController::addPayment(const PaymentInput& payment) {
  auto list = payments();
  // Checked here as well, so the limit holds for callers that did not ask `canAddPayment` first,
  // `restorePayment` among them.
  if (list.size() >= kMaxPayments) return false;
  list.push_back(payment);
  return update(ProcedureField::payments, listValue(std::move(list)));
}

void ProcedureEditorController::updatePayment(const PaymentInput& payment) {
  auto list = payments();
  // An id that is not in the list replaces nothing; the payment is not added.
  for (auto& p : list) {
    if (p.id() == payment.id()) p = payment;
  }
  update(ProcedureField::payments, listValue(std::move(list)));
}

void ProcedureEditorController::removePayment(const QString& paymentId) {
  auto list = payments();
  std::erase_if(list, [&](const PaymentInput& p) { return p.id() == paymentId; });
  update(ProcedureField::payments, listValue(std::move(list)));
}

bool ProcedureEditorController::restorePayment(const PaymentInput& payment) {
  if (disposed()) return false;
  const auto list = payments();
  for (const auto& p : list) {
    // A payment still listed is refused, so restoring twice cannot list the same id twice. A
    // restored payment goes to the end of the list and can be refused if the list has filled up
    // meanwhile.
    if (p.id() == payment.id()) return false;
  }
  return addPayment(payment);
}

Result<QString> ProcedureEditorController::newPaymentId() { return procedures_->newPaymentId(); }

std::vector<PaymentInput> ProcedureEditorController::paymentsByDate() const {
  // Orders a copy for display; the payments in the input keep their own order.
  return procedure_editor::paymentsByDate(payments());
}

void ProcedureEditorController::setSettled(bool settled) {
  update(ProcedureField::settled, settled);
}

}  // namespace tavrel::client::procedure_editor
