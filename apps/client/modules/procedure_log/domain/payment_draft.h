#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// The payment being composed or edited in the payments card: nothing of
// it reaches the procedure before it is submitted. Each `with…` gives a
// copy with one field replaced.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::payments {

class PaymentDraft {
 public:
  PaymentDraft() = default;
  PaymentDraft(std::optional<QString> id, std::optional<QDate> date, std::optional<qint64> cents,
               QString reference, std::optional<bridge::PaymentKind> kind)
      : id_(std::move(id)),
        date_(date),
        cents_(cents),
        reference_(std::move(reference)),
        kind_(kind) {}

  // A new payment dated `today` (a local date), with `cents` when given.
  static PaymentDraft fresh(const QDate& today, std::optional<qint64> cents = std::nullopt);
  // The draft of a recorded payment.
  static PaymentDraft of(const bridge::PaymentInput& payment);

  const std::optional<QString>& id() const { return id_; }
  const std::optional<QDate>& date() const { return date_; }
  const std::optional<qint64>& cents() const { return cents_; }
  const QString& reference() const { return reference_; }
  const std::optional<bridge::PaymentKind>& kind() const { return kind_; }

  PaymentDraft withDate(std::optional<QDate> date) const;
  PaymentDraft withCents(std::optional<qint64> cents) const;
  PaymentDraft withReference(QString reference) const;
  PaymentDraft withKind(std::optional<bridge::PaymentKind> kind) const;
  // The suggestion's amount and kind; id, date and reference stay.
  PaymentDraft withSuggestion(const bridge::PaymentSuggestion& suggestion) const;

  // A date and more than 0 cents: what submitting needs.
  bool complete() const;
  // REQUIRES: complete(). The draft's id, or `freshId` for a new payment;
  // the reference trimmed.
  bridge::PaymentInput toInput(const QString& freshId) const;

  bool operator==(const PaymentDraft&) const = default;

 private:
  std::optional<QString> id_;
  std::optional<QDate> date_;
  std::optional<qint64> cents_;
  QString reference_;
  std::optional<bridge::PaymentKind> kind_;
};

}  // namespace tavrel::client::payments
