#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "client/modules/procedure_log/domain/payment_draft.h"
#include "client/modules/procedure_log/domain/payment_summary_view.h"
#include "client/modules/procedure_log/presentation/payments/payment_ledger.h"

// The payments card's state: the draft of the payment being composed or
// edited (none while the form is closed) and its serial, and what the card
// shows of the procedure's payments. Nothing reaches the procedure before
// a submit; a deletion keeps the payment for the undo of its snack bar.
// The host calls `refresh` whenever the procedure's editor notifies. After
// each step the card compares what it shows with what it was last told and
// notifies only the groups that differ.
//
// Thread rules: the application's thread only.
namespace tavrel::client::payments {

class PaymentsCardModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The procedure's editor makes the payments card's state.")
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged FINAL)
  Q_PROPERTY(
      tavrel::client::payments::PaymentSummaryView summary READ summary NOTIFY summaryChanged FINAL)
  // Of paymentRowView, by date.
  Q_PROPERTY(QVariantList payments READ payments NOTIFY paymentsChanged FINAL)
  Q_PROPERTY(bool canAddPayment READ canAddPayment NOTIFY paymentsChanged FINAL)
  Q_PROPERTY(bool composing READ composing NOTIFY draftChanged FINAL)
  // The id of the payment being edited; empty for a new one.
  Q_PROPERTY(QString draftId READ draftId NOTIFY draftChanged FINAL)
  Q_PROPERTY(QVariant draftDate READ draftDate NOTIFY draftDateChanged FINAL)
  Q_PROPERTY(QVariant draftCents READ draftCents NOTIFY draftCentsChanged FINAL)
  Q_PROPERTY(QString draftReference READ draftReference NOTIFY draftReferenceChanged FINAL)
  Q_PROPERTY(int draftKind READ draftKind NOTIFY draftKindChanged FINAL)
  Q_PROPERTY(int serial READ serial NOTIFY draftChanged FINAL)
  Q_PROPERTY(bool showSuggestions READ showSuggestions NOTIFY showSuggestionsChanged FINAL)
  Q_PROPERTY(bool settled READ settled NOTIFY settledChanged FINAL)
  Q_PROPERTY(bool showSettledSwitch READ showSettledSwitch NOTIFY settledChanged FINAL)
  Q_PROPERTY(QString settledNotice READ settledNotice NOTIFY settledChanged FINAL)

 public:
  // `ledger` is borrowed and must outlive the model; `now` gives the local
  // date-time (the system clock when empty).
  explicit PaymentsCardModel(PaymentLedger& ledger, std::function<QDateTime()> now = {},
                             QObject* parent = nullptr);

  bool hasSummary() const { return summary_.valid(); }
  PaymentSummaryView summary() const { return summary_; }
  QVariantList payments() const;
  bool canAddPayment() const { return ledger_.canAddPayment(); }
  bool composing() const { return draft_.has_value(); }
  const std::optional<PaymentDraft>& draft() const { return draft_; }
  QString draftId() const;
  QVariant draftDate() const;
  QVariant draftCents() const;
  QString draftReference() const;
  int draftKind() const;
  int serial() const { return serial_; }
  bool showSuggestions() const;
  bool settled() const { return ledger_.settled(); }
  bool showSettledSwitch() const;
  QString settledNotice() const;

  // Reads the procedure again and notifies.
  Q_INVOKABLE void refresh();
  // A new draft dated today, with the balance as amount when it is at
  // least a cent.
  Q_INVOKABLE void startDraft();
  // The suggestion at `index` applied to the current draft, or to a new
  // one without amount.
  Q_INVOKABLE void pickSuggestion(int index);
  // The draft of the recorded payment with that id.
  Q_INVOKABLE void edit(const QString& id);
  // What the form's fields report: a date or null, cents or null, the
  // reference, the kind's wire index or -1.
  Q_INVOKABLE void setDraftDate(const QVariant& date);
  Q_INVOKABLE void setDraftCents(const QVariant& cents);
  Q_INVOKABLE void setDraftReference(const QString& reference);
  Q_INVOKABLE void setDraftKind(int kind);
  // Adds or updates the payment of a complete draft and closes the form;
  // nothing for an incomplete one.
  Q_INVOKABLE void submit();
  Q_INVOKABLE void cancel();
  // Removes the payment (closing its form if open) and keeps it for
  // `undoRemove` until the next removal.
  Q_INVOKABLE void remove(const QString& id);
  // Puts back the payment last removed, when it has that id.
  Q_INVOKABLE void undoRemove(const QString& id);
  Q_INVOKABLE void setSettled(bool settled);

 signals:
  // Each group of properties notifies when one of its values changed.
  // The procedure's payments and their summary:
  void summaryChanged();
  void paymentsChanged();
  void settledChanged();
  // Which draft is open (none, a new one, a recorded payment) and its
  // serial: the form starts again from the fields on each.
  void draftChanged();
  void draftDateChanged();
  void draftCentsChanged();
  void draftReferenceChanged();
  void draftKindChanged();
  void showSuggestionsChanged();
  // After the groups, once for any of them: for C++ listeners that follow
  // whatever the card shows.
  void changed();

 private:
  QDate today() const;
  // What the card was last told.
  struct Shown {
    PaymentSummaryView summary;
    std::vector<bridge::PaymentInput> payments;
    bool canAddPayment = false;
    bool composing = false;
    QString draftId;
    int serial = 0;
    QVariant draftDate;
    QVariant draftCents;
    QString draftReference;
    int draftKind = -1;
    bool showSuggestions = false;
    bool settled = false;
    bool showSettledSwitch = false;
    QString settledNotice;
  };
  Shown current() const;
  // After each step: notifies each group whose values changed.
  void announce();

  PaymentLedger& ledger_;
  const std::function<QDateTime()> now_;
  std::optional<PaymentDraft> draft_;
  int serial_ = 0;
  PaymentSummaryView summary_;
  Shown shown_;
  std::optional<bridge::PaymentInput> removed_;
};

}  // namespace tavrel::client::payments
