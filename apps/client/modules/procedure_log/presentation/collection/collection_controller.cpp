/*
 * Runs the desk where payments are collected: a searchable list of procedures, an opened one with
 * its acts and payment draft, and the payments recorded so far, which can be undone. Each load
 * takes a ticket, and an answer overtaken by a later load is dropped. Recording a payment closes
 * the panel, clears the search and reloads the list. Methods change the state and then call
 * notify; announce, connected to the base's changed signal, compares the property values and emits
 * the signals of those that differ.
 */
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QQuickItem>
#include <algorithm>
#include <utility>
#include <vector>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/collection/collection_rows.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::collection {
namespace {

// What an act without an amount says under its "—".
constexpr char16_t kUnpricedActTooltip[] = u"Tarif non calculé";

template <class T>
using Result = bridge::Result<T>;

constexpr auto kPaymentUndone = u"Paiement annulé";

// Shows `message` on the snack-bar host, when it is still there.
void present(const QPointer<QQuickItem>& messenger, const QString& message) {
  if (!messenger) return;
  // The method is looked up by name and argument types at run time. Functions written in QML
  // without parameter types take QVariant, hence the three QVariant arguments, the last two left
  // blank.
  QMetaObject::invokeMethod(messenger.data(), "present", Q_ARG(QVariant, message),
                            Q_ARG(QVariant, QString()), Q_ARG(QVariant, QVariant()));
}

}  // namespace

CollectionController::CollectionController(
    std::shared_ptr<repositories::CollectionRepository> collection,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures, timing::Clock& clock,
    QObject* parent)
    : ControllerBase(clock, parent),
      collection_(std::move(collection)),
      procedures_(std::move(procedures)) {
  // This first call only stores the current property values, as shown_ is still empty. It must
  // come before the first reload, so that later changes have something to be compared with.
  announce();
  connect(this, &ControllerBase::changed, this, &CollectionController::announce);
  // A change made elsewhere refreshes the list and, when a panel is open, its acts too. If the new
  // list no longer holds the opened procedure, closePanel drops the acts answer still on its way.
  remoteChanges_ = procedures_->remoteChanges(this, [this] {
    reload();
    if (opened_) loadActs();
  });
  reload();
}

// Stops the search timer and the remote subscription before the members their callbacks use are
// destroyed.
CollectionController::~CollectionController() { onDispose(); }

namespace {

// A property's value as compared: a gadget (a payment summary, a list's
// item) by the values of its own properties, which it has no equality for,
// and a list item by item.
QVariant comparable(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QVariantList>()) {
    QVariantList items;
    for (const QVariant& item : value.toList()) items << comparable(item);
    return items;
  }
  const QMetaObject* gadget = value.metaType().metaObject();
  // Plain values already compare by value and are returned unchanged; only gadgets need to be
  // unfolded into their fields.
  if (gadget == nullptr || !(value.metaType().flags() & QMetaType::IsGadget)) return value;
  QVariantList fields;
  for (int i = gadget->propertyOffset(); i < gadget->propertyCount(); ++i)
    fields << gadget->property(i).readOnGadget(value.constData());
  return fields;
}

}  // namespace

// Emits the notify signal of each property of this class whose value differs from the one last
// stored, so bindings on unchanged properties are not evaluated again.
void CollectionController::announce() {
  const QMetaObject& meta = *metaObject();
  QVariantList now;
  // Inherited properties are read as well, which keeps positions in this list equal to the
  // meta-object's property indexes used below.
  for (int i = 0; i < meta.propertyCount(); ++i) now << comparable(meta.property(i).read(this));
  const bool first = shown_.isEmpty();
  // The new values are stored before any signal goes out, so a slot that leads back here compares
  // with the current state and does not announce the same change twice.
  const QVariantList was = std::exchange(shown_, now);
  if (first) return;
  // Several properties may share one notify signal; remembering the ones sent emits each at most
  // once per pass.
  std::vector<int> told;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    if (!property.hasNotifySignal() || was[i] == now[i]) continue;
    const int signal = property.notifySignalIndex();
    if (std::find(told.begin(), told.end(), signal) != told.end()) continue;
    told.push_back(signal);
    property.notifySignal().invoke(this, Qt::DirectConnection);
  }
}

void CollectionController::onDispose() {
  debounce_.cancel();
  disconnect(remoteChanges_);
}

qint64 CollectionController::recordedCents() const {
  qint64 sum = 0;
  for (const RecordedPayment& payment : recorded_) sum += payment.amountCents;
  return sum;
}

// Looks the opened procedure up in the current listing at each call, so the panel's texts follow
// every reload. Gives nullopt when no listing is loaded, no panel is open or the procedure is not
// listed.
std::optional<CollectionRow> CollectionController::selectedRow() const {
  if (!listing_ || !opened_) return std::nullopt;
  for (const CollectionRow& row : *listing_->rows()) {
    if (row.procedureId() == *opened_) return row;
  }
  return std::nullopt;
}

QString CollectionController::errorText() const {
  return error_ ? errors::errorMessage(*error_) : errors::genericErrorMessage();
}

QString CollectionController::subtitle() const {
  if (!listing_) return QString();
  QString out = l10n::collectionAwaiting(listing_->awaiting());
  if (listing_->outstanding() > 0) {
    out += QStringLiteral("  ·  ") +
           l10n::collectionOutstanding(formatting::AppFormats().money(listing_->outstanding()));
  }
  return out;
}

// Lists the newest payment first, but each row carries its index in recorded_, which undoRecorded
// expects. With three payments, the rows carry 2, 1 and 0.
QVariantList CollectionController::recordedRows() const {
  const formatting::AppFormats formats;
  QVariantList out;
  for (int i = static_cast<int>(recorded_.size()) - 1; i >= 0; --i) {
    const RecordedPayment& payment = recorded_[static_cast<std::size_t>(i)];
    out.append(QVariant::fromValue(
        RecordedPaymentRow{procedure_log::patientName(payment.lastName, payment.firstName),
                           formats.money(payment.amountCents), i}));
  }
  return out;
}

QString CollectionController::sessionChipText() const {
  return l10n::collectionSessionChip(recordedCount(),
                                     formatting::AppFormats().money(recordedCents()));
}

QVariantList CollectionController::items() const {
  QVariantList out;
  out.reserve(static_cast<int>(items_.size()));
  for (const CollectionItem& item : items_) out.append(QVariant::fromValue(item));
  return out;
}

// Gives a position in items_, not in the listing's rows: items of other kinds also take up places
// there. Gives -1 when nothing is highlighted or the row is absent.
int CollectionController::highlightedItem() const {
  if (!highlighted_) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == CollectionItemKind::row && items_[i].procedureId == *highlighted_) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

QString CollectionController::panelTitle() const {
  const auto row = selectedRow();
  return row ? procedure_log::patientName(row->lastName(), row->firstName()) : QString();
}

QString CollectionController::panelSubtitle() const {
  const auto row = selectedRow();
  return row ? QStringLiteral("Intervention du ") +
                   formatting::AppFormats().date(row->surgeryDate())
             : QString();
}

// Without a selected row the view gets a default summary, so its bindings have an object to read
// in any case.
payments::PaymentSummaryView CollectionController::summary() const {
  const auto row = selectedRow();
  return row ? payments::PaymentSummaryView::of(row->payment()) : payments::PaymentSummaryView();
}

bool CollectionController::paymentLimitReached() const {
  const auto row = selectedRow();
  return row && row->paymentCount() >= kMaxPayments;
}

QVariantList CollectionController::actRows() const {
  QVariantList out;
  if (!acts_) return out;
  const formatting::AppFormats formats;
  for (const PricedAct& act : *acts_) {
    CollectionActRow row;
    for (const bridge::AppliedModifier& modifier : *act.modifiers())
      row.modifiers.append(
          QVariant::fromValue(AppliedModifierBadge{modifier.code(), modifier.label()}));
    row.code = act.code().value_or(QString());
    row.label = act.label();
    if (act.side()) row.side = l10n::limbSide(*act.side());
    row.amount = act.amount() ? formats.money(*act.amount()) : QStringLiteral("\u2014");
    // An amount of 0 still counts as priced; only a missing amount shows the dash and its tooltip.
    row.priced = act.amount().has_value();
    if (!act.amount()) row.amountTooltip = QString::fromUtf16(kUnpricedActTooltip);
    out.append(QVariant::fromValue(row));
  }
  return out;
}

// The error shows only while there are no acts to display. When a refresh fails, the acts loaded
// earlier stay in place without a message.
QString CollectionController::actsErrorText() const {
  return actsError_ && !acts_ ? errors::errorMessage(*actsError_) : QString();
}

QString CollectionController::overFeeText() const {
  const auto row = selectedRow();
  return row ? formatting::AppFormats().money(row->payment().overFee()) : QString();
}

// An invalid QVariant stands for a date not filled in, and reaches QML as undefined.
QVariant CollectionController::draftDate() const {
  return draft_ && draft_->date() ? QVariant(*draft_->date()) : QVariant();
}

QVariant CollectionController::draftCents() const {
  return draft_ && draft_->cents() ? QVariant(*draft_->cents()) : QVariant();
}

// The text changes at once, but the search waits for the delay, and each further change restarts
// it. A reload started meanwhile for another reason already uses the new text.
void CollectionController::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  debounce_.start(kSearchDelay, [this] { reload(); });
}

QFuture<void> CollectionController::reload() {
  // This load takes the latest text, so a search still waiting on the timer would only repeat it.
  debounce_.cancel();
  const auto ticket = loads_.advance();
  // Loading is shown only before the first listing; later reloads leave the current rows on
  // screen.
  if (!listing_) loading_ = true;
  notify();
  return resume(collection_->list(text_),
                [this, ticket, searched = text_](Result<CollectionListing> answer) {
                  // If "du" is still loading when the search for "dup" starts, the answer for "du"
                  // holds an old ticket and is dropped, whichever arrives first.
                  if (disposed() || !loads_.current(ticket)) return;
                  if (answer) {
                    const bool newSearch = !listing_ || searched != listedText_;
                    listing_ = std::move(*answer);
                    listedText_ = searched;
                    items_ = collectionItems(*listing_);
                    error_.reset();
                    keepSelectionInSight(newSearch);
                  } else {
                    // The previous listing, items and selection are kept when a reload fails.
                    error_ = answer.error();
                  }
                  loading_ = false;
                  notify();
                });
}

// A reload of the same search keeps the highlighted row while it is
// listed; a new search highlights its own first row (its best match), so
// that Enter right after typing an amount opens the procedure that owes it.
void CollectionController::keepSelectionInSight(bool newSearch) {
  const auto& rows = *listing_->rows();
  const auto listed = [&rows](const std::optional<QString>& id) {
    return id && std::any_of(rows.begin(), rows.end(),
                             [&id](const CollectionRow& row) { return row.procedureId() == *id; });
  };
  // The panel closes, and its draft is lost, once the opened procedure leaves the list, be it
  // through a new search or a refresh.
  if (opened_ && !listed(opened_)) closePanel();
  if (newSearch || !listed(highlighted_)) {
    highlighted_ = rows.empty() ? std::nullopt : std::optional(rows.front().procedureId());
  }
}

// Moves by step within the listing's rows and stops at both ends: on the last of five rows, a step
// of 1 stays at index 4. When the highlighted row is not found, the first row is taken, whatever
// the step.
void CollectionController::moveHighlight(int step) {
  if (!listing_ || listing_->rows()->empty()) return;
  const auto& rows = *listing_->rows();
  const int last = static_cast<int>(rows.size()) - 1;
  int index = -1;
  for (int i = 0; i <= last; ++i) {
    if (highlighted_ && rows[static_cast<std::size_t>(i)].procedureId() == *highlighted_) index = i;
  }
  index = index < 0 ? 0 : std::clamp(index + step, 0, last);
  highlighted_ = rows[static_cast<std::size_t>(index)].procedureId();
  notify();
}

// Enter may come before the search delay has run out. The pending search is then run first, so the
// row opened comes from the text just typed and not from the older list.
QFuture<void> CollectionController::openHighlighted() {
  const auto openIt = [this] {
    if (!disposed() && highlighted_) open(*highlighted_);
  };
  if (!debounce_.pending()) {
    openIt();
    return QtFuture::makeReadyFuture();
  }
  return reload().then(this, openIt);
}

void CollectionController::open(const QString& procedureId) {
  if (!listing_) return;
  std::optional<CollectionRow> row;
  for (const CollectionRow& candidate : *listing_->rows()) {
    if (candidate.procedureId() == procedureId) row = candidate;
  }
  if (!row) return;
  // Opening the same procedure again keeps its acts on screen while they reload; another procedure
  // must not show the previous one's acts.
  if (opened_ != procedureId) {
    acts_.reset();
    actsError_.reset();
  }
  highlighted_ = procedureId;
  opened_ = procedureId;
  // Goes up when the controller itself fills in the draft, here and in pick, but not on the user's
  // edits.
  ++composerRevision_;
  // At the payment limit there is no draft, which also makes submit and the edit methods do
  // nothing.
  if (row->paymentCount() >= kMaxPayments) {
    draft_.reset();
  } else {
    // The amount searched for comes first, then a balance above zero, otherwise the field stays
    // empty. With 5000 cents searched and a balance of 12000, the draft starts at 5000.
    std::optional<qint64> cents = listing_->searchedAmount();
    if (!cents && row->payment().balance() && *row->payment().balance() > 0) {
      cents = row->payment().balance();
    }
    std::optional<bridge::PaymentKind> kind;
    if (row->match()) kind = row->match()->kind();
    // The draft's date is the listing's own today, not one read from the clock here.
    draft_ = PaymentDraft::fresh(formatting::toQDate(listing_->today()), cents).withKind(kind);
  }
  notify();
  loadActs();
}

// Loads the opened procedure's acts. The ticket is separate from the list's, so reloading the list
// does not discard an acts answer.
void CollectionController::loadActs() {
  if (!opened_) return;
  const auto ticket = actLoads_.advance();
  resume(collection_->pricedActs(*opened_), [this, ticket](Result<bridge::List<PricedAct>> acts) {
    if (disposed() || !actLoads_.current(ticket)) return;
    if (acts) {
      acts_ = **acts;
      actsError_.reset();
    } else {
      actsError_ = acts.error();
    }
    notify();
  });
}

// Clears everything tied to the opened procedure but does not notify; callers do so once their own
// changes are complete.
void CollectionController::closePanel() {
  opened_.reset();
  draft_.reset();
  acts_.reset();
  actsError_.reset();
  // Taking a new ticket makes a pending acts answer out of date, so it cannot fill a panel that is
  // closed or opened since.
  actLoads_.advance();
}

void CollectionController::cancel() {
  closePanel();
  notify();
}

// Every field edit goes through here: the change receives the current draft and returns the one
// that replaces it. Without a draft nothing happens, and nobody is notified.
void CollectionController::edit(const std::function<PaymentDraft(const PaymentDraft&)>& change) {
  if (!draft_) return;
  draft_ = change(*draft_);
  notify();
}

void CollectionController::pick(const bridge::PaymentSuggestion& suggestion) {
  if (!draft_) return;
  ++composerRevision_;
  draft_ = draft_->withSuggestion(suggestion);
  notify();
}

// The answer has three forms: an error when the payment could not be recorded, nullopt when there
// was nothing to submit, and the payment once it is recorded.
QFuture<Result<std::optional<RecordedPayment>>> CollectionController::submit() {
  using Answer = Result<std::optional<RecordedPayment>>;
  const auto row = selectedRow();
  // submitting_ keeps a second press from recording the payment twice while the first is under
  // way.
  if (!row || submitting_ || !draft_ || !draft_->complete()) {
    return QtFuture::makeReadyFuture(Answer(std::nullopt));
  }
  // The id is obtained before submitting_ is set, so a failure here leaves nothing to reset.
  const Result<QString> paymentId = procedures_->newPaymentId();
  if (!paymentId)
    return QtFuture::makeReadyFuture(Answer(tavrel::make_unexpected(paymentId.error())));
  submitting_ = true;
  notify();
  const bridge::PaymentInput input = draft_->toInput(*paymentId);
  // Names and amount are copied now, because the draft is cleared on success and the row may be
  // gone from the list after the reload.
  const RecordedPayment payment{row->procedureId(), input.id(), row->lastName(), row->firstName(),
                                input.amount()};
  const async::Pending<Answer> promise;
  resume(collection_->record(row->procedureId(), input),
         [this, payment, promise](Result<bridge::PaymentSummary> recorded) -> QFuture<void> {
           // On failure the panel and draft stay as they were, so the user can try again without
           // retyping.
           if (!recorded) {
             submitting_ = false;
             notify();
             promise.resolve(Answer(tavrel::make_unexpected(recorded.error())));
             return QtFuture::makeReadyFuture();
           }
           // The payment exists even though the desk is gone, so the caller is still told of it,
           // but the desk's state is left alone.
           if (disposed()) {
             promise.resolve(Answer(payment));
             return QtFuture::makeReadyFuture();
           }
           recorded_.push_back(payment);
           closePanel();
           text_.clear();
           // submitting_ stays true until the reload is over, so whoever waits for the answer
           // finds the list already refreshed.
           return reload().then([this, payment, promise] {
             submitting_ = false;
             notify();
             promise.resolve(Answer(payment));
           });
         });
  return promise.future();
}

// The payment leaves the session's list only once the repository has confirmed the removal.
QFuture<Result<void>> CollectionController::undo(const RecordedPayment& payment) {
  const async::Pending<Result<void>> promise;
  resume(collection_->remove(payment.procedureId, payment.paymentId),
         [this, payment, promise](Result<bridge::PaymentSummary> removed) {
           if (removed) forget(payment);
           promise.resolve(removed ? Result<void>() : tavrel::make_unexpected(removed.error()));
         });
  return promise.future();
}

// Also called by PaymentUndo once its own removal succeeds. The list is reloaded even when the
// payment is not in recorded_, as the procedure's balance has changed either way.
void CollectionController::forget(const RecordedPayment& payment) {
  if (disposed()) return;
  const auto it = std::find(recorded_.begin(), recorded_.end(), payment);
  if (it != recorded_.end()) recorded_.erase(it);
  reload();
}

void CollectionController::submitFromView(QQuickItem* messenger) {
  QPointer<QQuickItem> host(messenger);
  submit().then(this, [this, host](Result<std::optional<RecordedPayment>> answer) {
    if (disposed()) return;
    if (!answer) {
      emit failed(errors::errorMessage(answer.error()));
      return;
    }
    // Nothing was submitted, so the view gets neither a success nor a failure signal.
    if (!*answer) return;
    const RecordedPayment& payment = **answer;
    auto* action = new PaymentUndo(collection_, payment, this, host.data());
    // The action is created without a parent, so the QML engine is made its owner and may collect
    // it when no script refers to it any more.
    QJSEngine::setObjectOwnership(action, QJSEngine::JavaScriptOwnership);
    emit recordedPayment(l10n::collectionPaymentAdded(
                             formatting::AppFormats().money(payment.amountCents),
                             procedure_log::patientName(payment.lastName, payment.firstName)),
                         action);
  });
}

// The index is the one carried by recordedRows, a position in recorded_ and not the row's place on
// screen.
void CollectionController::undoRecorded(int index, QQuickItem* messenger) {
  if (index < 0 || index >= recordedCount()) return;
  auto* action =
      new PaymentUndo(collection_, recorded_[static_cast<std::size_t>(index)], this, messenger);
  // This action is not handed to QML, so it deletes itself once the removal has been answered.
  action->start().then(action, [action](Result<void>) { action->deleteLater(); });
}

void CollectionController::pickSuggestion(int index) {
  const auto row = selectedRow();
  // The suggestions may have changed since the view drew them, so the index is checked against the
  // current row.
  if (!row || index < 0 || index >= static_cast<int>(row->payment().suggestions()->size())) return;
  pick(row->payment().suggestions()->at(static_cast<std::size_t>(index)));
}

void CollectionController::editDate(const QDate& date) {
  edit([&date](const PaymentDraft& d) {
    // An invalid date empties the field instead of being stored.
    return d.withDate(date.isValid() ? std::optional(date) : std::nullopt);
  });
}

void CollectionController::editCents(qint64 cents) {
  edit([cents](const PaymentDraft& d) {
    // A negative value means no amount, while 0 is kept as an amount.
    return d.withCents(cents >= 0 ? std::optional(cents) : std::nullopt);
  });
}

void CollectionController::editReference(const QString& reference) {
  edit([&reference](const PaymentDraft& d) { return d.withReference(reference); });
}

void CollectionController::editKind(int kind) {
  edit([kind](const PaymentDraft& d) {
    // An index that is not a payment kind clears the choice, and the check also keeps the cast
    // within the enum.
    return d.withKind(bridge::isPaymentKindIndex(kind)
                          ? std::optional(static_cast<bridge::PaymentKind>(kind))
                          : std::nullopt);
  });
}

PaymentUndo::PaymentUndo(std::shared_ptr<repositories::CollectionRepository> collection,
                         RecordedPayment payment, CollectionController* desk, QQuickItem* messenger)
    : collection_(std::move(collection)),
      payment_(std::move(payment)),
      desk_(desk),
      messenger_(messenger) {}

void PaymentUndo::run() { start(); }

QFuture<Result<void>> PaymentUndo::start() {
  // An action runs once. Later calls return at once with a success and send no second removal.
  if (started_) return QtFuture::makeReadyFuture(Result<void>());
  started_ = true;
  const async::Pending<Result<void>> promise;
  // The continuation holds copies of all it needs: the action itself may
  // be collected, and the desk and messenger may go, before the core
  // answers.
  const QPointer<CollectionController> desk = desk_;
  const QPointer<QQuickItem> messenger = messenger_;
  const QPointer<PaymentUndo> self(this);
  // The application is the context here, not the action or the desk: a continuation bound to
  // either would be dropped with it, and the promise would stay open.
  collection_->remove(payment_.procedureId, payment_.paymentId)
      .then(QCoreApplication::instance(), [desk, messenger, self, payment = payment_,
                                           promise](Result<bridge::PaymentSummary> removed) {
        if (removed && desk) desk->forget(payment);
        const QString message =
            removed ? QString::fromUtf16(kPaymentUndone) : errors::errorMessage(removed.error());
        // The action may already have been collected; the message is still shown, as long as the
        // messenger exists.
        if (self) emit self->finished(message);
        present(messenger, message);
        promise.resolve(removed ? Result<void>() : tavrel::make_unexpected(removed.error()));
      });
  return promise.future();
}

}  // namespace tavrel::client::collection
