/*
 * Loads the page's answers in a chain of asynchronous calls and turns them into the rows, texts
 * and flags that QML reads. The end of a load stores its result and calls the base class's
 * `notify`; its `changed` signal then leads to a comparison with the values last told, so that a
 * property's signal goes out only for a real difference. Tracking and payment delay stay outside
 * that comparison and are signalled directly. Saves go through the same repositories and either
 * start a new load or replace the one stored value. Row building reads only what is already held,
 * so it can be repeated at any time.
 */
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"

#include <QPromise>
#include <utility>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_rows.h"
#include "client/modules/procedure_log/presentation/compliance/engagement_editor.h"
#include "client/modules/procedure_log/presentation/compliance/obligation_labels.h"
#include "client/modules/procedure_log/presentation/compliance/tracking_card_model.h"

namespace tavrel::client::compliance {
namespace {

template <class T>
using Result = bridge::Result<T>;

// The four answers of one load, gathered in order.
struct Loaded {
  // The payment delay has no field here: it is the last answer and goes straight to `finish`.
  std::optional<ObligationsState> obligations;
  std::optional<EngagementState> engagement;
  std::optional<TrackingReport> tracking;
};

QVariant obligationRow(const bridge::ComplianceObligation& obligation) {
  const formatting::AppFormats formats;
  ObligationRow row;
  row.title = obligationTitle(obligation.id());
  // An obligation without a start date keeps an empty badge.
  if (obligation.from())
    row.badge = l10n::complianceObligationFrom(formats.date(*obligation.from()));
  row.body = obligationBody(obligation);
  return QVariant::fromValue(row);
}

}  // namespace

// `shown_` is declared last in the class, so `current()` runs once the other members hold their
// initial values. This gives the first comparison a true starting point.
ComplianceController::ComplianceController(
    std::shared_ptr<repositories::ComplianceRepository> compliance,
    std::shared_ptr<repositories::AttentionRepository> attention,
    std::shared_ptr<billing::BillingProfileStore> profiles, timing::Clock& clock, QObject* parent)
    : ControllerBase(clock, parent),
      compliance_(std::move(compliance)),
      attention_(std::move(attention)),
      profiles_(std::move(profiles)),
      shown_(current()) {
  // Connected before the first `reload()`, so that the end of that load is announced too.
  connect(this, &ControllerBase::changed, this, &ComplianceController::announce);
  if (profiles_) {
    // The connection is kept because the store is shared and may outlive this controller;
    // `onDispose` cuts it.
    profileChanges_ = connect(profiles_.get(), &billing::BillingProfileStore::changed, this,
                              [this] { reload(); });
  }
  reload();
}

// Inside a destructor the call reaches this class's own `onDispose`. Running it a second time, or
// without a store, does no harm: disconnecting a dead or empty connection just returns false.
ComplianceController::~ComplianceController() { onDispose(); }

void ComplianceController::onDispose() { disconnect(profileChanges_); }

// The values are matched to the fields of `Shown` by position, so both lists must keep the same
// order.
ComplianceController::Shown ComplianceController::current() const {
  return Shown{loading_,          hasObligations(),  profileDefined(),    errorText(),
               showsEngagement(), engagementSteps(), obligationSections()};
}

void ComplianceController::announce() {
  // `shown_` is replaced before the first signal, so a slot that causes another `changed` is
  // compared with the new values and not told the same difference twice.
  const Shown was = std::exchange(shown_, current());
  if (was.loading != shown_.loading) emit loadingChanged();
  if (was.hasObligations != shown_.hasObligations || was.profileDefined != shown_.profileDefined ||
      was.obligationSections != shown_.obligationSections)
    emit obligationsChanged();
  if (was.errorText != shown_.errorText) emit errorTextChanged();
  if (was.showsEngagement != shown_.showsEngagement) emit showsEngagementChanged();
  if (was.engagementSteps != shown_.engagementSteps) emit engagementChanged();
}

QObject* ComplianceController::profileStore() const { return profiles_.get(); }

// Without a stored error this gives the generic message, never a sign of success; `error()` tells
// whether the last applied load failed.
QString ComplianceController::errorText() const {
  return error_ ? errors::errorMessage(*error_) : errors::genericErrorMessage();
}

QFuture<void> ComplianceController::reload() {
  // Taking a new ticket makes the tickets of loads still running stale.
  const auto ticket = loads_.advance();
  auto loaded = std::make_shared<Loaded>();
  // Applies the end of this load: all four answers, or the first failure.
  const auto finish = [this, ticket, loaded](std::optional<CallError> failure,
                                             std::optional<PaymentDelayState> delay) {
    // The ticket is checked only here: an overtaken load may still ask its remaining questions,
    // but its answers are dropped.
    if (disposed() || !loads_.current(ticket)) return;
    // The members are written only when the last answer is in. If the obligations arrive and the
    // engagement then fails, the new obligations are discarded too, so the page never mixes two
    // loads.
    if (failure) {
      error_ = std::move(failure);
    } else {
      obligations_ = std::move(loaded->obligations);
      engagement_ = std::move(loaded->engagement);
      tracking_ = std::move(loaded->tracking);
      paymentDelay_ = std::move(delay);
      error_.reset();
    }
    // `loading_` starts true and is never raised again, so a later reload leaves the shown content
    // in place.
    loading_ = false;
    notify();
    // A slot run by `notify()` may have disposed of the controller, hence the second check.
    if (disposed()) return;
    emit trackingChanged();
    emit paymentDelayChanged();
  };
  // Each step returns the future of the next one, so the returned future finishes only after the
  // chain has ended, early on a failure. The steps copy `finish`, which keeps `loaded` alive
  // between them.
  return resume(
      compliance_->obligations(), [=, this](Result<ObligationsState> obligations) -> QFuture<void> {
        if (!obligations) {
          finish(obligations.error(), std::nullopt);
          return QtFuture::makeReadyFuture();
        }
        loaded->obligations = std::move(*obligations);
        return resume(compliance_->engagement(),
                      [=, this](Result<EngagementState> engagement) -> QFuture<void> {
                        if (!engagement) {
                          finish(engagement.error(), std::nullopt);
                          return QtFuture::makeReadyFuture();
                        }
                        loaded->engagement = std::move(*engagement);
                        return resume(compliance_->tracking(),
                                      [=, this](Result<TrackingReport> tracking) -> QFuture<void> {
                                        if (!tracking) {
                                          finish(tracking.error(), std::nullopt);
                                          return QtFuture::makeReadyFuture();
                                        }
                                        loaded->tracking = std::move(*tracking);
                                        return resume(attention_->paymentDelay(),
                                                      [=](Result<PaymentDelayState> delay) {
                                                        if (!delay) {
                                                          finish(delay.error(), std::nullopt);
                                                        } else {
                                                          finish(std::nullopt, std::move(*delay));
                                                        }
                                                      });
                                      });
                      });
      });
}

void ComplianceController::selectWindow(std::optional<TrackingWindowKind> kind) {
  if (!kind || *kind == selectedWindow_) return;
  // No new load is needed, as the report already holds its windows. A kind missing from the report
  // is accepted, and `showsTracking` then turns false.
  selectedWindow_ = *kind;
  if (!disposed()) emit trackingChanged();
}

std::optional<TrackingWindow> ComplianceController::currentWindow() const {
  if (!tracking_) return std::nullopt;
  for (const TrackingWindow& window : *tracking_->windows()) {
    if (window.kind() == selectedWindow_) return window;
  }
  return std::nullopt;
}

bool ComplianceController::showsTracking() const {
  return tracking_ && tracking_->mode() != bridge::TrackingMode::notApplicable &&
         currentWindow().has_value();
}

std::optional<bridge::PracticeOption> ComplianceController::practiceOption() const {
  // Nothing is known without a store, before the store holds its state, or when that state has no
  // profile.
  if (!profiles_ || !profiles_->profile() || !profiles_->profile()->profile()) return std::nullopt;
  return profiles_->profile()->profile()->practiceOption();
}

QVariantMap ComplianceController::trackingCard() const {
  // This check also guards the two dereferences below.
  if (!showsTracking()) return {};
  return trackingCardOf(*tracking_, *currentWindow(),
                        practiceOption().value_or(bridge::PracticeOption::none));
}

bool ComplianceController::showsEngagement() const {
  const auto option = practiceOption();
  // An empty option equals neither value, so an unknown profile hides the engagement.
  return option == bridge::PracticeOption::optam || option == bridge::PracticeOption::optamAco;
}

QVariantList ComplianceController::engagementSteps() const {
  QVariantList out;
  if (!engagement_) return out;
  const formatting::AppFormats formats;
  for (const bridge::EngagementStep& step : *engagement_->steps()) {
    EngagementStepRow row;
    row.start = l10n::complianceObligationFrom(formats.date(step.from()));
    // U+202F is the narrow no-break space French puts before a colon; it keeps the colon on the
    // line of its word.
    row.overFee = QStringLiteral("Taux de dépassement\u202F: ") +
                  formats.basisPoints(step.maxOverFeeRate()) + QStringLiteral(" au plus");
    row.opposable = QStringLiteral("Activité à tarif opposable\u202F: ") +
                    formats.basisPoints(step.minOpposableRate()) + QStringLiteral(" au moins");
    out.append(QVariant::fromValue(row));
  }
  return out;
}

QString ComplianceController::paymentDelayText() const {
  return paymentDelay_ ? l10n::compliancePaymentDelayValue(paymentDelay_->days()) : QString();
}

QVariantList ComplianceController::obligationSections() const {
  QVariantList upcoming, rules, allowed;
  if (obligations_) {
    for (const bridge::ComplianceObligation& obligation : *obligations_->obligations()) {
      // The date is tested before the kind: a dated rule goes under "À venir" only, an undated one
      // under "À respecter", and any other undated obligation under "Possibilités".
      if (obligation.from()) {
        upcoming.append(obligationRow(obligation));
      } else if (obligation.kind() == bridge::ComplianceObligationKind::rule) {
        rules.append(obligationRow(obligation));
      } else {
        allowed.append(obligationRow(obligation));
      }
    }
  }
  QVariantList sections;
  const auto add = [&sections](const char16_t* title, const QVariantList& rows) {
    if (rows.isEmpty()) return;
    sections.append(QVariant::fromValue(ObligationSection{QString::fromUtf16(title), rows}));
  };
  add(u"À venir", upcoming);
  add(u"À respecter", rules);
  add(u"Possibilités", allowed);
  return sections;
}

// The result comes through a promise of its own because success is told only after the following
// reload. A failed save is told at once and changes nothing here.
QFuture<Result<void>> ComplianceController::saveEngagement(
    const std::vector<bridge::EngagementStep>& steps) {
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  const auto settle = [promise](Result<void> result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  resume(compliance_->updateEngagement(bridge::makeList(steps)),
         [this, settle](Result<EngagementState> stored) -> QFuture<void> {
           if (!stored) {
             settle(tavrel::make_unexpected(stored.error()));
             return QtFuture::makeReadyFuture();
           }
           // The save itself succeeded, so success is told, but a disposed controller is not
           // written to.
           if (disposed()) {
             settle({});
             return QtFuture::makeReadyFuture();
           }
           // Set before the reload, so the stored steps are kept and announced even if that load
           // fails. Such a failure lands in `error_`, while the save still counts as successful.
           engagement_ = std::move(*stored);
           return reload().then([settle] { settle({}); });
         });
  return future;
}

QFuture<Result<void>> ComplianceController::savePaymentDelay(quint16 days) {
  auto promise = std::make_shared<QPromise<Result<void>>>();
  promise->start();
  auto future = promise->future();
  resume(attention_->savePaymentDelay(days), [this, promise](Result<PaymentDelayState> stored) {
    // Moving the value out leaves `stored` marked as successful, so the test further down still
    // holds. After disposal the outcome is told without touching the members.
    if (stored && !disposed()) {
      paymentDelay_ = std::move(*stored);
      emit paymentDelayChanged();
    }
    promise->addResult(stored ? Result<void>() : tavrel::make_unexpected(stored.error()));
    promise->finish();
  });
  return future;
}

EngagementEditor* ComplianceController::newEngagementEditor() {
  if (!engagement_) return nullptr;
  // No parent is given, so Qt leaves an editor returned to QML to the engine's ownership.
  return new EngagementEditor(*engagement_);
}

void ComplianceController::saveEngagementFrom(EngagementEditor* editor) {
  if (!editor || disposed()) return;
  // The steps are taken out before the asynchronous save, which then no longer needs the editor.
  // Without a result nothing is saved.
  const auto steps = editor->result();
  if (!steps) return;
  // With `this` as context the continuation runs in this object's thread and is dropped once the
  // object is destroyed.
  saveEngagement(*steps).then(this, [this](Result<void> saved) {
    if (!saved && !disposed()) emit saveFailed(errors::errorMessage(saved.error()));
  });
}

void ComplianceController::submitPaymentDelay(int days) {
  // The range check must precede the cast to `quint16`, where -1 would become 65535.
  if (!paymentDelay_ || disposed() || days < 0 || days > paymentDelay_->maxDays()) return;
  if (days == paymentDelay_->days()) return;
  savePaymentDelay(static_cast<quint16>(days)).then(this, [this](Result<void> saved) {
    if (!saved && !disposed()) emit saveFailed(errors::errorMessage(saved.error()));
  });
}

void ComplianceController::chooseWindow(int kind) {
  // QML passes a plain number, so it is checked to be a valid index before it becomes an enum
  // value.
  if (bridge::isTrackingWindowKindIndex(kind)) selectWindow(static_cast<TrackingWindowKind>(kind));
}

bool ComplianceController::delayValid(const QString& text) const {
  // No entry is valid until the delay is loaded, since its maximum is not known before.
  return paymentDelay_ && PaymentDelayEntry(paymentDelay_->maxDays()).valueOf(text).has_value();
}

QString ComplianceController::delayUnit(const QString& text) const {
  // Before the delay is loaded, the entry rules work with a maximum of 0.
  return PaymentDelayEntry(paymentDelay_ ? paymentDelay_->maxDays() : 0).unitOf(text);
}

QString ComplianceController::delayError(const QString& text) const {
  return PaymentDelayEntry(paymentDelay_ ? paymentDelay_->maxDays() : 0).errorOf(text);
}

}  // namespace tavrel::client::compliance
