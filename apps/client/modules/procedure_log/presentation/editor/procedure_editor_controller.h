#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/presentation/editor/editor_billing_source.h"
#include "client/modules/procedure_log/presentation/editor/editor_payment_ledger.h"
#include "client/modules/procedure_log/presentation/editor/procedure_field.h"
#include "client/modules/procedure_log/presentation/editor/save_state.h"

namespace tavrel::client::catalogs {
class CatalogStore;
}
namespace tavrel::client::billing {
class BillingCardModel;
class BillingProfileStore;
}  // namespace tavrel::client::billing
namespace tavrel::client::payments {
class PaymentsCardModel;
}
namespace tavrel::client::lifecycle {
class OpenEditors;
}

// The edit state of one procedure open in the editor: the input being
// edited, its automatic save 500 ms after the last change, the quote of
// the current input, the acts offered first for its surgery types, and
// every edit of the editor's cards. It notifies `changed` after every
// change its views show; the cards follow it.
//
// The properties are told in four groups, each by its own signal and only
// when a value of the group differs from the one last told: the field
// values (`valuesChanged`, every change of the input), the save
// (`saveChanged`: its state, whether the procedure is stored, the error),
// the amounts (`quoteChanged`: the quote, its total with the over-fee,
// room for a payment) and the surgery types (`surgeryTypesChanged`: the
// ids, their sides, whether sides are allowed). A keystroke in a name thus
// tells `values` alone.
//
// Saves are single-flight: a `flush` during a save marks one re-save that
// runs when that save ends, and completes only after it. Before sending a
// stored procedure, the controller reads the stored record and merges it
// in (the fields the user did not change take the stored value), so that a
// save never puts back a field another device changed meanwhile.
//
// Quotes are numbered and only the latest answer is applied; ranked acts
// apply only while the surgery types they were asked for are still those
// of the input; nothing is applied after `dispose`. A save under way when
// `dispose` comes still completes and still calls `onSaved`.
//
// A host whose views and shared stores go before its last save has ended
// (a journal left, a lock) calls `detach` first: the saves then end
// without telling anyone and without reading a store.
//
// Thread rules: the application's thread only. The stores are borrowed
// and must outlive the controller or its `detach`; the clock must outlive
// the controller.
namespace tavrel::client::procedure_editor {

using SavedCallback = std::function<void(const bridge::ProcedureRecord&)>;

class ProcedureEditorController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Hosts make the editor's controller.")

  Q_PROPERTY(QString id READ id CONSTANT FINAL)
  Q_PROPERTY(bool isPersisted READ isPersisted NOTIFY saveChanged FINAL)
  Q_PROPERTY(
      tavrel::client::procedure_editor::SaveState saveState READ saveState NOTIFY saveChanged FINAL)
  Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY quoteChanged FINAL)
  Q_PROPERTY(qint64 totalCents READ totalCents NOTIFY quoteChanged FINAL)
  Q_PROPERTY(bool canAddPayment READ canAddPayment NOTIFY quoteChanged FINAL)
  // The 29 field values in ProcedureField order, in the forms valueOf
  // gives (procedure_input_fields.h).
  Q_PROPERTY(QVariantList values READ values NOTIFY valuesChanged FINAL)
  // The French message of the last failed save; empty without one.
  Q_PROPERTY(QString saveErrorText READ saveErrorText NOTIFY saveChanged FINAL)
  Q_PROPERTY(QObject* catalogStore READ catalogStore CONSTANT FINAL)
  // The surgery types' ids in order (an id twice for a pair) and each
  // entry's side (its wire index, or -1 for none).
  Q_PROPERTY(QStringList surgeryTypeIds READ surgeryTypeIds NOTIFY surgeryTypesChanged FINAL)
  Q_PROPERTY(QVariantList surgerySides READ surgerySides NOTIFY surgeryTypesChanged FINAL)
  Q_PROPERTY(bool sidesAllowed READ sidesAllowed NOTIFY surgeryTypesChanged FINAL)
  // The billing and payments cards' models over this procedure, made on
  // first read.
  Q_PROPERTY(QObject* billingCard READ billingCardObject CONSTANT FINAL)
  Q_PROPERTY(QObject* paymentsCard READ paymentsCardObject CONSTANT FINAL)

 public:
  static constexpr timing::Millis kAutosaveDelay{500};

  // `billing`, `procedures`, `catalog` and `profiles` must not be null;
  // `clock` gives the autosave timer (the system clock when null).
  ProcedureEditorController(std::shared_ptr<repositories::BillingRepository> billing,
                            catalogs::CatalogStore* catalog, QString id,
                            bridge::ProcedureInput input, SavedCallback onSaved, bool isPersisted,
                            billing::BillingProfileStore* profiles,
                            std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                            timing::Clock* clock = nullptr, QObject* parent = nullptr);
  ~ProcedureEditorController() override;

  const QString& id() const { return id_; }
  const bridge::ProcedureInput& input() const { return input_; }
  const bridge::ProcedureInput& baseline() const { return baseline_; }
  bool isPersisted() const { return isPersisted_; }
  SaveState saveState() const { return saveState_; }
  int saveStateIndex() const { return static_cast<int>(saveState_); }
  const std::optional<bridge::CallError>& saveError() const { return saveError_; }
  const std::vector<bridge::CatalogItem>& rankedActs() const { return rankedActs_; }
  const std::optional<bridge::ProcedureQuote>& quote() const { return quote_; }
  bool hasQuote() const { return quote_.has_value(); }
  const QVariantList& values() const;
  QString saveErrorText() const;
  QObject* catalogStore() const;
  QStringList surgeryTypeIds() const;
  QVariantList surgerySides() const;
  // Whether the procedure is bilateral.
  bool sidesAllowed() const;
  payments::PaymentsCardModel* paymentsCard();
  QObject* paymentsCardObject();
  billing::BillingCardModel* billingCard();
  QObject* billingCardObject();
  // The local date-time the payments card dates new payments with (the
  // system clock unless set); takes effect only before `paymentsCard` is
  // first read.
  void setPaymentsNow(std::function<QDateTime()> now) { paymentsNow_ = std::move(now); }

  // Replaces one field (see procedure_input_fields.h for the value forms);
  // a value the field does not accept, or the value it already has,
  // changes nothing. Returns whether the input changed.
  bool update(ProcedureField field, const QVariant& value);
  QVariant value(ProcedureField field) const;
  // The same for QML, by the field's index; an unknown index changes nothing.
  // A JavaScript array (an id list) arrives wrapped in a QJSValue and is
  // taken as the list it holds.
  Q_INVOKABLE bool update(int field, const QVariant& value);
  Q_INVOKABLE QVariant value(int field) const;

  // Saves what is pending now; completes once every edit made before the
  // call is stored or its failure recorded (`saveState`, `saveError`).
  QFuture<void> flush();
  bool hasPendingChanges() const;
  // Merges another device's version of this procedure into the edits.
  void applyRemote(const bridge::ProcedureRecord& record);
  // Lists this editor among `editors`, which the lock and the window's
  // close flush first, for as long as the controller exists: it is then
  // flushed; once disposed, only the save under way (and the re-save it
  // owes) is waited for. `editors` must outlive the controller.
  void listIn(lifecycle::OpenEditors& editors);
  // For a host whose views and stores go while a save may still be under
  // way: from now on the controller notifies nobody, stops listening to
  // the stores and reads none of them (nor do its cards, which it no
  // longer refreshes); saves, re-saves and `onSaved` go on as before.
  // Irreversible; `dispose` still follows as usual.
  void detach();
  bool detached() const { return detached_; }

  // Surgery types.
  Q_INVOKABLE void setSurgeryTypeIds(const QStringList& ids);
  Q_INVOKABLE void removeSurgeryTypeAt(int position);
  Q_INVOKABLE void setSurgerySide(int position, const QVariant& side);

  // Billed acts; positions count in `input`'s acts from 0.
  Q_INVOKABLE void addAct(const QString& actId);
  QFuture<bridge::Result<void>> addReferenceAct(const QString& code);
  QFuture<bridge::Result<void>> addSuggestion(const bridge::ActSuggestion& suggestion);
  Q_INVOKABLE void removeActAt(int position);
  void setActivity(int position, std::optional<quint8> activity);
  void setPhase(int position, std::optional<quint8> phase);
  void setAssociation(int position, std::optional<bridge::AssociationCode> code);
  void setSide(int position, std::optional<bridge::LimbSide> side);
  Q_INVOKABLE void toggleModifier(int position, const QString& letter);
  std::optional<bridge::QuoteLine> lineAt(int position) const;
  std::vector<std::pair<qsizetype, bridge::BilledActInput>> actsInBillingOrder() const;
  std::vector<bridge::ActSuggestion> suggestionsAt(int position) const;
  Q_INVOKABLE void dismissSuggestion(const QString& code);
  Q_INVOKABLE void restoreSuggestion(const QString& code);
  qint64 totalCents() const;

  // Payments, at most 50.
  bool canAddPayment() const;
  bool addPayment(const bridge::PaymentInput& payment);
  void updatePayment(const bridge::PaymentInput& payment);
  Q_INVOKABLE void removePayment(const QString& paymentId);
  bool restorePayment(const bridge::PaymentInput& payment);
  bridge::Result<QString> newPaymentId();
  std::vector<bridge::PaymentInput> paymentsByDate() const;
  Q_INVOKABLE void setSettled(bool settled);

  // Dismissed to-do items.
  Q_INVOKABLE void ignoreAttention(const QString& key);
  Q_INVOKABLE void restoreAttention(const QString& key);

 protected:
  void onDispose() override;

 signals:
  void valuesChanged();
  void saveChanged();
  void quoteChanged();
  void surgeryTypesChanged();

 private:
  // The save's and the amounts' properties, as last told.
  struct Shown {
    bool isPersisted = false;
    SaveState saveState = SaveState::idle;
    QString saveErrorText;
    bool hasQuote = false;
    qint64 totalCents = 0;
    bool canAddPayment = true;
  };
  Shown shown() const;
  // Hides ControllerBase::notify: the signal of each group that changed
  // since last told, then `changed`; a detached controller tells nobody.
  void notify();
  // Completes when the save under way and the re-save after it end; at
  // once without a save under way. Starts nothing.
  QFuture<void> saveUnderWay() const;
  bool updateTo(ProcedureField field, bridge::ProcedureInput next);
  void setInput(bridge::ProcedureInput input);
  void setSaveState(SaveState state);
  void requote();
  void loadRankedActs();
  void startSave();
  void send();
  void finishSave();
  void updateActs(std::vector<bridge::BilledActInput> acts);
  void replaceActAt(int position,
                    const std::function<bridge::BilledActInput(const bridge::BilledActInput&)>& f);
  void toggleCodeIn(ProcedureField field, const QString& code, bool present);
  std::vector<bridge::BilledActInput> acts() const;
  std::vector<bridge::PaymentInput> payments() const;

  const std::shared_ptr<repositories::BillingRepository> billing_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  catalogs::CatalogStore* const catalog_;
  billing::BillingProfileStore* const profiles_;
  const QString id_;
  const SavedCallback onSaved_;
  const bridge::ProcedureInput initialInput_;
  bridge::ProcedureInput input_;
  bridge::ProcedureInput baseline_;
  bool isPersisted_;
  bool saving_ = false;
  // Set while telling of a change no card shows (shownOnCards).
  bool cardsUnchanged_ = false;
  bool resave_ = false;
  bool detached_ = false;
  quint64 quoteSequence_ = 0;
  controllers::OneShotTimer autosave_{*this};
  SaveState saveState_ = SaveState::idle;
  std::optional<bridge::CallError> saveError_;
  std::vector<bridge::CatalogItem> rankedActs_;
  std::optional<bridge::ProcedureQuote> quote_;
  // Completes when the save under way and the re-saves after it end.
  std::shared_ptr<QPromise<void>> saveDone_;
  // `values` of the current input, built on first read.
  mutable std::optional<QVariantList> values_;
  // Whether the input, and its surgery types or laterality, changed since
  // last told.
  bool inputMoved_ = false;
  bool surgeriesMoved_ = false;
  Shown told_;
  std::function<QDateTime()> paymentsNow_;
  std::unique_ptr<EditorPaymentLedger> ledger_;
  payments::PaymentsCardModel* paymentsCard_ = nullptr;
  std::unique_ptr<EditorBillingSource> billingSource_;
  billing::BillingCardModel* billingCard_ = nullptr;
  QMetaObject::Connection catalogConnection_;
  QMetaObject::Connection profileConnection_;
};

}  // namespace tavrel::client::procedure_editor
