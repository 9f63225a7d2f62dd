/*
 * Keeps the form's draft apart from the recorded payments, which are read from and written to the
 * ledger. Steps that write to the ledger end in `refresh`, which reads the summary again and then
 * announces; steps that touch only the draft announce directly. An announcement takes a new
 * snapshot of what the card shows, compares it with the previous one and emits the signals of the
 * groups that differ, so the setters need no comparison of their own. The list and the settled
 * flag are read live from the ledger, while `summary_` is a copy that is only as recent as the
 * last `refresh`.
 */
#include "client/modules/procedure_log/presentation/payments/payments_card_model.h"

#include <QVariantMap>
#include <utility>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/payments/payment_row_view.h"

namespace tavrel::client::payments {
namespace {

QDate dateOf(const bridge::CalendarDate& d) {
  return QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day()));
}

}  // namespace

// Filling `shown_` here makes the first later step compare with the real state instead of the
// defaults; the signals emitted now reach nobody, as nothing can be connected yet.
PaymentsCardModel::PaymentsCardModel(PaymentLedger& ledger, std::function<QDateTime()> now,
                                     QObject* parent)
    : QObject(parent), ledger_(ledger), now_(std::move(now)) {
  refresh();
}

// The clock is read on each call, so a draft started after midnight takes the new day.
QDate PaymentsCardModel::today() const {
  return (now_ ? now_() : QDateTime::currentDateTime()).date();
}

void PaymentsCardModel::refresh() {
  const auto summary = ledger_.paymentSummary();
  // Set before `announce`, whose snapshot copies this member.
  summary_ = summary.has_value() ? PaymentSummaryView::of(*summary) : PaymentSummaryView();
  announce();
}

// The values are matched to the fields of `Shown` by position: keep both orders the same, since
// two swapped neighbours of one type, such as `canAddPayment` and `composing`, would still
// compile.
PaymentsCardModel::Shown PaymentsCardModel::current() const {
  return Shown{summary_,
               ledger_.paymentsByDate(),
               canAddPayment(),
               composing(),
               draftId(),
               serial_,
               draftDate(),
               draftCents(),
               draftReference(),
               draftKind(),
               showSuggestions(),
               settled(),
               showSettledSwitch(),
               settledNotice()};
}

void PaymentsCardModel::announce() {
  // The new snapshot is stored before any signal goes out, so a slot that leads back here is
  // compared with the new state.
  const Shown was = std::exchange(shown_, current());
  bool any = false;
  const auto tell = [&](bool differs, void (PaymentsCardModel::*signal)()) {
    if (!differs) return;
    any = true;
    emit(this->*signal)();
  };
  tell(was.summary != shown_.summary, &PaymentsCardModel::summaryChanged);
  tell(was.payments != shown_.payments || was.canAddPayment != shown_.canAddPayment,
       &PaymentsCardModel::paymentsChanged);
  tell(was.settled != shown_.settled || was.showSettledSwitch != shown_.showSettledSwitch ||
           was.settledNotice != shown_.settledNotice,
       &PaymentsCardModel::settledChanged);
  // The serial counts as a difference of its own: starting a new draft over another new one leaves
  // `composing` true and the id empty, yet the form must start again.
  tell(was.composing != shown_.composing || was.draftId != shown_.draftId ||
           was.serial != shown_.serial,
       &PaymentsCardModel::draftChanged);
  tell(was.draftDate != shown_.draftDate, &PaymentsCardModel::draftDateChanged);
  tell(was.draftCents != shown_.draftCents, &PaymentsCardModel::draftCentsChanged);
  tell(was.draftReference != shown_.draftReference, &PaymentsCardModel::draftReferenceChanged);
  tell(was.draftKind != shown_.draftKind, &PaymentsCardModel::draftKindChanged);
  tell(was.showSuggestions != shown_.showSuggestions, &PaymentsCardModel::showSuggestionsChanged);
  if (any) emit changed();
}

QVariantList PaymentsCardModel::payments() const {
  QVariantList out;
  for (const auto& p : ledger_.paymentsByDate()) {
    // The kind is tested for presence, not for its value, so -1 stands only for a payment without
    // one.
    out.append(
        QVariant::fromValue(PaymentRowView{p.id(), dateOf(p.date()), p.reference(), p.amount(),
                                           p.kind() ? static_cast<int>(*p.kind()) : -1}));
  }
  return out;
}

QString PaymentsCardModel::draftId() const {
  return draft_.has_value() ? draft_->id().value_or(QString()) : QString();
}

QVariant PaymentsCardModel::draftDate() const {
  return draft_.has_value() && draft_->date().has_value() ? QVariant(*draft_->date()) : QVariant();
}

QVariant PaymentsCardModel::draftCents() const {
  return draft_.has_value() && draft_->cents().has_value() ? QVariant(*draft_->cents())
                                                           : QVariant();
}

QString PaymentsCardModel::draftReference() const {
  return draft_.has_value() ? draft_->reference() : QString();
}

int PaymentsCardModel::draftKind() const {
  return draft_.has_value() && draft_->kind().has_value() ? static_cast<int>(*draft_->kind()) : -1;
}

bool PaymentsCardModel::showSuggestions() const {
  // None while a recorded payment is edited.
  if (draft_.has_value() && draft_->id().has_value()) return false;
  // With the form closed this can be true as well: only the draft of a recorded payment hides the
  // suggestions.
  return summary_.valid() && !summary_.suggestions().isEmpty();
}

// A procedure already marked settled keeps its switch even when its status is paid; otherwise the
// mark could not be taken off again.
bool PaymentsCardModel::showSettledSwitch() const {
  const auto summary = ledger_.paymentSummary();
  return ledger_.settled() || !summary.has_value() ||
         summary->status() != bridge::PaymentStatus::paid;
}

QString PaymentsCardModel::settledNotice() const {
  // Needs both the mark and a remainder: 10000 cents due and 7000 received leave 3000, while a
  // balance of zero or below gives no notice.
  if (!ledger_.settled() || summary_.positiveBalance() <= 0) return QString();
  return l10n::paymentSettledShort(formatting::AppFormats().money(summary_.positiveBalance()));
}

void PaymentsCardModel::startDraft() {
  ++serial_;
  const qint64 balance = summary_.positiveBalance();
  // Replaces a draft already open. A balance of 0, also when more was received than is due, leaves
  // the amount empty rather than 0.
  draft_ =
      PaymentDraft::fresh(today(), balance >= 1 ? std::optional<qint64>(balance) : std::nullopt);
  announce();
}

void PaymentsCardModel::pickSuggestion(int index) {
  const auto summary = ledger_.paymentSummary();
  // Checked against the ledger's current list, before the draft or the serial is touched, so an
  // index out of range changes nothing.
  if (!summary.has_value() || !summary->suggestions() || index < 0 ||
      static_cast<std::size_t>(index) >= summary->suggestions()->size()) {
    return;
  }
  // Raised even over an open draft, so that the form reads its fields again and shows the
  // suggested amount and kind.
  ++serial_;
  const PaymentDraft base = draft_.value_or(PaymentDraft::fresh(today()));
  draft_ = base.withSuggestion((*summary->suggestions())[static_cast<std::size_t>(index)]);
  announce();
}

// An unknown id leaves the open draft and the serial as they are.
void PaymentsCardModel::edit(const QString& id) {
  for (const auto& p : ledger_.paymentsByDate()) {
    if (p.id() != id) continue;
    ++serial_;
    draft_ = PaymentDraft::of(p);
    announce();
    return;
  }
}

void PaymentsCardModel::setDraftDate(const QVariant& date) {
  if (!draft_.has_value()) return;
  // A date-time gives only its day; a value that can't be converted gives an invalid date, which
  // is dropped below.
  const QDate day =
      date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
  // The required date field never clears the date.
  if (!day.isValid()) return;
  draft_ = draft_->withDate(day);
  announce();
}

void PaymentsCardModel::setDraftCents(const QVariant& cents) {
  if (!draft_.has_value()) return;
  bool ok = false;
  const qlonglong value = cents.toLongLong(&ok);
  // Null or unconvertible input clears the amount, whereas 0 is kept as typed and merely leaves
  // the draft incomplete.
  draft_ = draft_->withCents(cents.isValid() && !cents.isNull() && ok ? std::optional<qint64>(value)
                                                                      : std::nullopt);
  announce();
}

void PaymentsCardModel::setDraftReference(const QString& reference) {
  if (!draft_.has_value()) return;
  draft_ = draft_->withReference(reference);
  announce();
}

void PaymentsCardModel::setDraftKind(int kind) {
  if (!draft_.has_value()) return;
  // An index of no kind, -1 among them, clears the kind; the check comes before the cast.
  draft_ = draft_->withKind(bridge::isPaymentKindIndex(kind)
                                ? std::optional(static_cast<bridge::PaymentKind>(kind))
                                : std::nullopt);
  announce();
}

void PaymentsCardModel::submit() {
  if (!draft_.has_value() || !draft_->complete()) return;
  const bool isNew = !draft_->id().has_value();
  // An id is drawn only once a new draft is complete, so a refused submit uses none up. An edited
  // draft keeps its own id, which makes the empty string harmless.
  const bridge::PaymentInput payment = draft_->toInput(isNew ? ledger_.newPaymentId() : QString());
  if (isNew) {
    ledger_.addPayment(payment);
  } else {
    ledger_.updatePayment(payment);
  }
  // Closed before `refresh`, so that one announcement covers the closed form and the summary read
  // again.
  draft_.reset();
  refresh();
}

void PaymentsCardModel::cancel() {
  if (!draft_.has_value()) return;
  draft_.reset();
  announce();
}

void PaymentsCardModel::remove(const QString& id) {
  for (const auto& p : ledger_.paymentsByDate()) {
    // Copied before the removal, after which the ledger no longer lists it. An id that isn't found
    // leaves the previously kept payment in place.
    if (p.id() == id) removed_ = p;
  }
  ledger_.removePayment(id);
  // A new draft has no id and so never matches: it stays open while another payment is removed.
  if (draft_.has_value() && draft_->id() == id) draft_.reset();
  refresh();
}

void PaymentsCardModel::undoRemove(const QString& id) {
  if (!removed_.has_value() || removed_->id() != id) return;
  ledger_.restorePayment(*removed_);
  // Dropping the copy makes a second undo of the same id do nothing.
  removed_.reset();
  refresh();
}

void PaymentsCardModel::setSettled(bool settled) {
  ledger_.setSettled(settled);
  refresh();
}

}  // namespace tavrel::client::payments
