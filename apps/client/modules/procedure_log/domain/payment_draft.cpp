/*
 * Builds and copies payment drafts as immutable-style values, then converts them to and from the
 * bridge's PaymentInput. A draft starts from fresh() or of(), passes through the with… copies, and
 * is turned back by toInput() once complete() holds. The id tells the two origins apart: fresh()
 * leaves it unset, of() keeps the recorded one.
 */
#include "client/modules/procedure_log/domain/payment_draft.h"

namespace tavrel::client::payments {

PaymentDraft PaymentDraft::fresh(const QDate& today, std::optional<qint64> cents) {
  return PaymentDraft(std::nullopt, today, cents, QString(), std::nullopt);
}

PaymentDraft PaymentDraft::of(const bridge::PaymentInput& payment) {
  const auto& d = payment.date();
  return PaymentDraft(payment.id(),
                      QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day())),
                      payment.amount(), payment.reference(), payment.kind());
}

PaymentDraft PaymentDraft::withDate(std::optional<QDate> date) const {
  PaymentDraft out = *this;
  out.date_ = date;
  return out;
}

PaymentDraft PaymentDraft::withCents(std::optional<qint64> cents) const {
  PaymentDraft out = *this;
  out.cents_ = cents;
  return out;
}

PaymentDraft PaymentDraft::withReference(QString reference) const {
  PaymentDraft out = *this;
  out.reference_ = std::move(reference);
  return out;
}

PaymentDraft PaymentDraft::withKind(std::optional<bridge::PaymentKind> kind) const {
  PaymentDraft out = *this;
  out.kind_ = kind;
  return out;
}

PaymentDraft PaymentDraft::withSuggestion(const bridge::PaymentSuggestion& suggestion) const {
  PaymentDraft out = *this;
  out.cents_ = suggestion.amount();
  out.kind_ = suggestion.kind();
  return out;
}

// A date that is present but invalid also fails, as do 0 and negative amounts. The kind and
// reference are optional and not checked.
bool PaymentDraft::complete() const {
  return date_.has_value() && date_->isValid() && cents_.has_value() && *cents_ > 0;
}

bridge::PaymentInput PaymentDraft::toInput(const QString& freshId) const {
  // The fallbacks here only avoid reading an empty optional. On an incomplete draft they would
  // give a date of zeros and 0 cents, hence the need for complete() first.
  const QDate day = date_.value_or(QDate());
  return bridge::PaymentInput(id_.value_or(freshId),
                              bridge::CalendarDate(day.year(), static_cast<quint32>(day.month()),
                                                   static_cast<quint32>(day.day())),
                              reference_.trimmed(), cents_.value_or(0), kind_);
}

}  // namespace tavrel::client::payments
