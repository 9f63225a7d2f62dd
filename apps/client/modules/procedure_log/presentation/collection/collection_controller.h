#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/domain/payment_draft.h"
#include "client/modules/procedure_log/domain/payment_summary_view.h"
#include "client/modules/procedure_log/presentation/collection/collection_items.h"

// The collection desk: the search (an amount received or a patient's
// name, loaded 200 ms after the last keystroke), the core's listing of the
// procedures awaiting payment, the keyboard highlight, the procedure opened
// in the side panel with its priced acts and the payment being composed,
// and the payments recorded during this visit, each of which can be undone
// until the page is left. Listing loads and acts loads are numbered apart:
// only the latest of each may write the state.
//
// Thread rules: the application's thread only.
namespace tavrel::client::collection {

using bridge::CallError;
using bridge::CollectionListing;
using bridge::CollectionRow;
using bridge::PricedAct;
using payments::PaymentDraft;

struct RecordedPayment {
  QString procedureId;
  QString paymentId;
  QString lastName;
  QString firstName;
  qint64 amountCents = 0;
  bool operator==(const RecordedPayment&) const = default;
};

inline constexpr int kMaxPayments = 50;
inline constexpr timing::Millis kSearchDelay{200};

class CollectionController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the collection route.")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  Q_PROPERTY(bool hasListing READ hasListing NOTIFY listingChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY listingChanged FINAL)
  Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY listingChanged FINAL)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY listingChanged FINAL)
  Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
  Q_PROPERTY(QString highlightedId READ highlightedIdText NOTIFY highlightChanged FINAL)
  Q_PROPERTY(QString openedId READ openedIdText NOTIFY openedIdChanged FINAL)
  Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged FINAL)
  Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY hasDraftChanged FINAL)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged FINAL)
  Q_PROPERTY(int composerRevision READ composerRevision NOTIFY composerRevisionChanged FINAL)
  // Of recordedPaymentRow (collection_rows.h), newest first.
  Q_PROPERTY(QVariantList recordedRows READ recordedRows NOTIFY recordedChanged FINAL)
  Q_PROPERTY(int recordedCount READ recordedCount NOTIFY recordedChanged FINAL)
  Q_PROPERTY(QString sessionChipText READ sessionChipText NOTIFY recordedChanged FINAL)
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged FINAL)
  Q_PROPERTY(int highlightedItem READ highlightedItem NOTIFY highlightChanged FINAL)
  Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelChanged FINAL)
  Q_PROPERTY(QString panelSubtitle READ panelSubtitle NOTIFY panelChanged FINAL)
  Q_PROPERTY(
      tavrel::client::payments::PaymentSummaryView summary READ summary NOTIFY summaryChanged FINAL)
  Q_PROPERTY(
      bool paymentLimitReached READ paymentLimitReached NOTIFY paymentLimitReachedChanged FINAL)
  // Of collectionActRow (collection_rows.h).
  Q_PROPERTY(QVariantList actRows READ actRows NOTIFY actsChanged FINAL)
  Q_PROPERTY(QString actsErrorText READ actsErrorText NOTIFY actsChanged FINAL)
  Q_PROPERTY(QString overFeeText READ overFeeText NOTIFY actsChanged FINAL)
  Q_PROPERTY(QVariant draftDate READ draftDate NOTIFY draftDateChanged FINAL)
  Q_PROPERTY(QVariant draftCents READ draftCents NOTIFY draftCentsChanged FINAL)
  Q_PROPERTY(QString draftReference READ draftReference NOTIFY draftReferenceChanged FINAL)
  Q_PROPERTY(int draftKind READ draftKind NOTIFY draftKindChanged FINAL)

 public:
  // Subscribes to the remote changes and starts the first load.
  CollectionController(std::shared_ptr<repositories::CollectionRepository> collection,
                       std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                       timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~CollectionController() override;

  const std::optional<CollectionListing>& listing() const { return listing_; }
  const std::optional<CallError>& error() const { return error_; }
  bool loading() const { return loading_; }
  bool submitting() const { return submitting_; }
  const std::optional<QString>& highlightedId() const { return highlighted_; }
  const std::optional<QString>& openedId() const { return opened_; }
  const std::optional<PaymentDraft>& draft() const { return draft_; }
  const std::optional<std::vector<PricedAct>>& acts() const { return acts_; }
  const std::optional<CallError>& actsError() const { return actsError_; }
  int composerRevision() const { return composerRevision_; }
  const std::vector<RecordedPayment>& recorded() const { return recorded_; }
  qint64 recordedCents() const;
  std::optional<CollectionRow> selectedRow() const;
  bool searchPending() const { return debounce_.pending(); }

  bool hasListing() const { return listing_.has_value(); }
  QString errorText() const;
  QString subtitle() const;
  int awaitingCount() const { return listing_ ? static_cast<int>(listing_->awaiting()) : 0; }
  int rowCount() const { return listing_ ? static_cast<int>(listing_->rows()->size()) : 0; }
  QString text() const { return text_; }
  QString highlightedIdText() const { return highlighted_.value_or(QString()); }
  QString openedIdText() const { return opened_.value_or(QString()); }
  bool hasDraft() const { return draft_.has_value(); }
  bool canSubmit() const { return draft_ && draft_->complete() && !submitting_; }
  // Most recent first: {name, amount, index into `recorded`}.
  QVariantList recordedRows() const;
  int recordedCount() const { return static_cast<int>(recorded_.size()); }
  QString sessionChipText() const;
  // The list's items, each a collectionItem.
  QVariantList items() const;
  // The index in `items` of the highlighted row, -1 for none.
  int highlightedItem() const;
  // The side panel's texts and figures, for the opened row.
  QString panelTitle() const;
  QString panelSubtitle() const;
  payments::PaymentSummaryView summary() const;
  bool paymentLimitReached() const;
  // [{code, label, side, modifiers: [{code, label}], amount, priced}];
  // empty while loading, on failure or without priced acts.
  QVariantList actRows() const;
  // The failure of the acts load when no acts are held.
  QString actsErrorText() const;
  QString overFeeText() const;
  QVariant draftDate() const;
  QVariant draftCents() const;
  QString draftReference() const { return draft_ ? draft_->reference() : QString(); }
  int draftKind() const {
    return draft_ && draft_->kind() ? static_cast<int>(*draft_->kind()) : -1;
  }

  Q_INVOKABLE void setText(const QString& text);
  QFuture<void> reload();
  Q_INVOKABLE void moveHighlight(int step);
  QFuture<void> openHighlighted();
  Q_INVOKABLE void open(const QString& procedureId);
  Q_INVOKABLE void cancel();
  void edit(const std::function<PaymentDraft(const PaymentDraft&)>& change);
  void pick(const bridge::PaymentSuggestion& suggestion);
  // None when nothing was recorded; the core's failure otherwise.
  QFuture<bridge::Result<std::optional<RecordedPayment>>> submit();
  // Removes the payment; a failure leaves `recorded` as it was.
  QFuture<bridge::Result<void>> undo(const RecordedPayment& payment);

  // From the page: records the draft; on success `recordedPayment` with the
  // snack bar's text and its undo, which shows its outcome on `messenger`;
  // a failure is told through `failed`.
  Q_INVOKABLE void submitFromView(QQuickItem* messenger);
  // Undoes the visit's payment at `index` of `recorded` (the session
  // dialog), showing the outcome on `messenger`.
  Q_INVOKABLE void undoRecorded(int index, QQuickItem* messenger);
  Q_INVOKABLE void pickSuggestion(int index);
  // The composer's edits: an invalid date or a negative amount clears it.
  Q_INVOKABLE void editDate(const QDate& date);
  Q_INVOKABLE void editCents(qint64 cents);
  Q_INVOKABLE void editReference(const QString& reference);
  Q_INVOKABLE void editKind(int kind);
  Q_INVOKABLE void openHighlightedFromView() { openHighlighted(); }

  // Takes a payment undone elsewhere out of the visit's list and reloads.
  void forget(const RecordedPayment& payment);
  std::shared_ptr<repositories::CollectionRepository> repository() const { return collection_; }

 signals:
  // Each after `changed`, when a value it notifies changed. Shared: the
  // listing's figures (one listing), the highlight as an id and as an
  // index, the panel's two texts (one procedure), the session's payments
  // and their chip, the acts, their failure and the over-fee (one load).
  void loadingChanged();
  void listingChanged();
  void errorTextChanged();
  void textChanged();
  void highlightChanged();
  void openedIdChanged();
  void submittingChanged();
  void hasDraftChanged();
  void canSubmitChanged();
  void composerRevisionChanged();
  void recordedChanged();
  void itemsChanged();
  void panelChanged();
  void summaryChanged();
  void paymentLimitReachedChanged();
  void actsChanged();
  void draftDateChanged();
  void draftCentsChanged();
  void draftReferenceChanged();
  void draftKindChanged();
  void recordedPayment(const QString& message, QObject* undo);
  void failed(const QString& message);

 protected:
  void onDispose() override;

 private:
  void keepSelectionInSight(bool newSearch);
  void closePanel();
  void loadActs();
  // On `changed`: notifies each group whose values changed since the last
  // time, from the values of the properties it notifies.
  void announce();

  const std::shared_ptr<repositories::CollectionRepository> collection_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  QString text_;
  std::optional<CollectionListing> listing_;
  // The search text of the held listing: a listing of another text starts
  // with its own first row highlighted.
  QString listedText_;
  std::optional<CallError> error_;
  bool loading_ = true;
  bool submitting_ = false;
  std::optional<QString> highlighted_;
  std::optional<QString> opened_;
  std::optional<PaymentDraft> draft_;
  std::optional<std::vector<PricedAct>> acts_;
  std::optional<CallError> actsError_;
  int composerRevision_ = 0;
  std::vector<RecordedPayment> recorded_;
  std::vector<CollectionItem> items_;
  controllers::OneShotTimer debounce_{*this};
  controllers::Generation loads_;
  controllers::Generation actLoads_;
  QMetaObject::Connection remoteChanges_;
  // The values last told, by property index.
  QVariantList shown_;
};

// The "Annuler" of a payment's snack bar, which may be tapped after the
// desk is gone: it keeps the repository and the payment, removes the
// payment itself, shows the outcome on the messenger found when the
// payment was recorded, and touches the desk only while it still exists.
class PaymentUndo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the collection desk.")

 public:
  PaymentUndo(std::shared_ptr<repositories::CollectionRepository> collection,
              RecordedPayment payment, CollectionController* desk, QQuickItem* messenger);

  const RecordedPayment& payment() const { return payment_; }

  // Removes the payment once; a second tap does nothing.
  Q_INVOKABLE void run();
  QFuture<bridge::Result<void>> start();

 signals:
  void finished(const QString& message);

 private:
  const std::shared_ptr<repositories::CollectionRepository> collection_;
  const RecordedPayment payment_;
  QPointer<CollectionController> desk_;
  QPointer<QQuickItem> messenger_;
  bool started_ = false;
};

}  // namespace tavrel::client::collection
