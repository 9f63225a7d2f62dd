#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>

#include "client/foundation/bridge/client_records.h"

// What the payments card's summary panel, status badge and suggestion
// chips show of the quote's payment state, as texts: due, received, and
// the balance or, when more was received than due, the excess; the
// progress of what was received; the status and its tone; the
// suggestions' chip texts. The card computes no amount: these are the
// core's figures, formatted.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::payments {

// An amount the core proposes to record: the payment kind's wire index, or
// -1 for the balance; the amount in cents; the chip's text.
struct PaymentSuggestionView {
  Q_GADGET
  QML_VALUE_TYPE(paymentSuggestionView)
  Q_PROPERTY(int kind MEMBER kind FINAL)
  Q_PROPERTY(qint64 amount MEMBER amount FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  int kind = -1;
  qint64 amount = 0;
  QString label;

  friend bool operator==(const PaymentSuggestionView&, const PaymentSuggestionView&) = default;
};

class PaymentSummaryView {
  Q_GADGET
  QML_VALUE_TYPE(paymentSummaryView)
  Q_PROPERTY(bool valid READ valid CONSTANT FINAL)
  Q_PROPERTY(QString due READ due CONSTANT FINAL)
  Q_PROPERTY(QString received READ received CONSTANT FINAL)
  Q_PROPERTY(QString balanceLabel READ balanceLabel CONSTANT FINAL)
  Q_PROPERTY(QString balance READ balance CONSTANT FINAL)
  Q_PROPERTY(bool balanceStrong READ balanceStrong CONSTANT FINAL)
  Q_PROPERTY(double progress READ progress CONSTANT FINAL)
  Q_PROPERTY(int status READ status CONSTANT FINAL)
  Q_PROPERTY(QString statusLabel READ statusLabel CONSTANT FINAL)
  Q_PROPERTY(QString tone READ tone CONSTANT FINAL)
  Q_PROPERTY(QVariantList suggestions READ suggestions CONSTANT FINAL)

 public:
  PaymentSummaryView() = default;
  static PaymentSummaryView of(const bridge::PaymentSummary& summary);

  bool valid() const { return valid_; }
  // Empty for "—" (no due amount, no balance).
  QString due() const { return due_; }
  QString received() const { return received_; }
  // "Excédent" for a negative balance, else "Reste à encaisser".
  QString balanceLabel() const { return balanceLabel_; }
  QString balance() const { return balance_; }
  bool balanceStrong() const { return balanceStrong_; }
  // Received over due when due is at least a cent; else 1 when something
  // was received, else 0.
  double progress() const { return progress_; }
  int status() const { return status_; }
  QString statusLabel() const { return statusLabel_; }
  // "primary" unpaid, "warning" partial, "success" paid.
  QString tone() const { return tone_; }
  // Of paymentSuggestionView, in the core's order.
  QVariantList suggestions() const { return suggestions_; }
  // The positive balance, or 0.
  qint64 positiveBalance() const { return positiveBalance_; }

  friend bool operator==(const PaymentSummaryView&, const PaymentSummaryView&) = default;

 private:
  bool valid_ = false;
  QString due_;
  QString received_;
  QString balanceLabel_;
  QString balance_;
  bool balanceStrong_ = false;
  double progress_ = 0;
  int status_ = 0;
  QString statusLabel_;
  QString tone_;
  QVariantList suggestions_;
  qint64 positiveBalance_ = 0;
};

}  // namespace tavrel::client::payments
