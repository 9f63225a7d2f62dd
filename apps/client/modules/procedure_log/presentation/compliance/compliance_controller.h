#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/compliance_repository.h"
#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/presentation/compliance/engagement_editor.h"

namespace tavrel::client::billing {
class BillingProfileStore;
}

// The compliance page's state: the obligations of the billing profile,
// the stored engagement, the tracking report with the window shown, and
// the payment delay of the to-do list. The four are loaded one after the
// other under one load number, again whenever the billing profile changes;
// only the latest load may write them, and a failed load keeps what was
// shown. Saving the engagement reloads everything (the position depends
// on it); saving the delay changes only the delay.
//
// Thread rules: the application's thread only.
namespace tavrel::client::compliance {

using bridge::CallError;
using bridge::EngagementState;
using bridge::ObligationsState;
using bridge::PaymentDelayState;
using bridge::TrackingReport;
using bridge::TrackingWindow;
using bridge::TrackingWindowKind;

class ComplianceController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the compliance route.")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  // The billing profile store, for the profile and redevance dialogs.
  Q_PROPERTY(QObject* profileStore READ profileStore CONSTANT FINAL)
  Q_PROPERTY(bool hasObligations READ hasObligations NOTIFY obligationsChanged FINAL)
  Q_PROPERTY(bool profileDefined READ profileDefined NOTIFY obligationsChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(int selectedWindow READ selectedWindowIndex NOTIFY trackingChanged FINAL)
  Q_PROPERTY(bool showsTracking READ showsTracking NOTIFY trackingChanged FINAL)
  Q_PROPERTY(QVariantMap trackingCard READ trackingCard NOTIFY trackingChanged FINAL)
  Q_PROPERTY(bool showsEngagement READ showsEngagement NOTIFY showsEngagementChanged FINAL)
  Q_PROPERTY(QVariantList engagementSteps READ engagementSteps NOTIFY engagementChanged FINAL)
  Q_PROPERTY(bool hasPaymentDelay READ hasPaymentDelay NOTIFY paymentDelayChanged FINAL)
  Q_PROPERTY(QString paymentDelayText READ paymentDelayText NOTIFY paymentDelayChanged FINAL)
  Q_PROPERTY(int paymentDelay READ paymentDelayDays NOTIFY paymentDelayChanged FINAL)
  Q_PROPERTY(int maxPaymentDelay READ maxPaymentDelay NOTIFY paymentDelayChanged FINAL)
  Q_PROPERTY(
      QVariantList obligationSections READ obligationSections NOTIFY obligationsChanged FINAL)

 public:
  // Listens to the billing profile and starts the first load. `profiles`
  // may be null (no listener, no practice option).
  ComplianceController(std::shared_ptr<repositories::ComplianceRepository> compliance,
                       std::shared_ptr<repositories::AttentionRepository> attention,
                       std::shared_ptr<billing::BillingProfileStore> profiles,
                       timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~ComplianceController() override;

  const std::optional<ObligationsState>& obligations() const { return obligations_; }
  const std::optional<EngagementState>& engagement() const { return engagement_; }
  const std::optional<TrackingReport>& tracking() const { return tracking_; }
  const std::optional<PaymentDelayState>& paymentDelayState() const { return paymentDelay_; }
  const std::optional<CallError>& error() const { return error_; }
  TrackingWindowKind selectedWindow() const { return selectedWindow_; }
  bool loading() const { return loading_; }
  QObject* profileStore() const;

  bool hasObligations() const { return obligations_.has_value(); }
  bool profileDefined() const { return obligations_ && obligations_->profileSet(); }
  QString errorText() const;
  int selectedWindowIndex() const { return static_cast<int>(selectedWindow_); }
  // The first window of the report of the selected kind.
  std::optional<TrackingWindow> currentWindow() const;
  bool showsTracking() const;
  QVariantMap trackingCard() const;
  // The stored profile's option is OPTAM or OPTAM-ACO.
  bool showsEngagement() const;
  // Of engagementStepRow (compliance_rows.h).
  QVariantList engagementSteps() const;
  bool hasPaymentDelay() const { return paymentDelay_.has_value(); }
  QString paymentDelayText() const;
  int paymentDelayDays() const { return paymentDelay_ ? paymentDelay_->days() : 0; }
  int maxPaymentDelay() const { return paymentDelay_ ? paymentDelay_->maxDays() : 0; }
  // Of obligationSection (compliance_rows.h): "À venir", "À respecter",
  // "Possibilités", each only with a row.
  QVariantList obligationSections() const;

  QFuture<void> reload();
  void selectWindow(std::optional<TrackingWindowKind> kind);
  QFuture<bridge::Result<void>> saveEngagement(const std::vector<bridge::EngagementStep>& steps);
  QFuture<bridge::Result<void>> savePaymentDelay(quint16 days);

  // The dialogs' flows, from the page. A new editor over the stored
  // engagement, owned by the caller; null before it is loaded.
  Q_INVOKABLE tavrel::client::compliance::EngagementEditor* newEngagementEditor();
  // Saves the editor's result (also when unchanged); a failure is told
  // through `saveFailed`.
  Q_INVOKABLE void saveEngagementFrom(tavrel::client::compliance::EngagementEditor* editor);
  // Saves `days` when it differs from the stored delay.
  Q_INVOKABLE void submitPaymentDelay(int days);
  Q_INVOKABLE void chooseWindow(int kind);
  // The delay dialog's entry rules.
  Q_INVOKABLE bool delayValid(const QString& text) const;
  Q_INVOKABLE QString delayUnit(const QString& text) const;
  Q_INVOKABLE QString delayError(const QString& text) const;

 signals:
  void saveFailed(const QString& message);
  // The tracking card, its window and whether it shows: with a load or
  // another window.
  void trackingChanged();
  // Each after `changed`, the end of a load, when a value it notifies
  // changed. Shared: the obligations, the profile's presence and the
  // sections, which the one obligations' answer gives.
  void loadingChanged();
  void obligationsChanged();
  void errorTextChanged();
  void showsEngagementChanged();
  void engagementChanged();
  // The payment delay: with a load or a saved delay.
  void paymentDelayChanged();

 protected:
  void onDispose() override;

 private:
  // What the load's signals tell, as last told.
  struct Shown {
    bool loading = true;
    bool hasObligations = false;
    bool profileDefined = false;
    QString errorText;
    bool showsEngagement = false;
    QVariantList engagementSteps;
    QVariantList obligationSections;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed since.
  void announce();
  std::optional<bridge::PracticeOption> practiceOption() const;

  const std::shared_ptr<repositories::ComplianceRepository> compliance_;
  const std::shared_ptr<repositories::AttentionRepository> attention_;
  const std::shared_ptr<billing::BillingProfileStore> profiles_;
  std::optional<ObligationsState> obligations_;
  std::optional<EngagementState> engagement_;
  std::optional<TrackingReport> tracking_;
  std::optional<PaymentDelayState> paymentDelay_;
  std::optional<CallError> error_;
  TrackingWindowKind selectedWindow_ = TrackingWindowKind::rolling12Months;
  bool loading_ = true;
  controllers::Generation loads_;
  QMetaObject::Connection profileChanges_;
  Shown shown_;
};

}  // namespace tavrel::client::compliance
