#include "client/modules/settings/settings_page_state.h"

#include <QPromise>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/links/legal_document.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/l10n/app_localizations.h"
#include "client/l10n/biometric_texts.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/linked_device_row.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::AutoLockPreference;
using bridge::CoreErrorCode;
using bridge::Result;
using bridge::ThemePreference;
using bridge::ZoomPreference;

constexpr AutoLockPreference kAutoLockChoices[] = {
    AutoLockPreference::seconds30, AutoLockPreference::minutes1,  AutoLockPreference::minutes2,
    AutoLockPreference::minutes5,  AutoLockPreference::minutes10, AutoLockPreference::minutes15,
    AutoLockPreference::minutes30, AutoLockPreference::never};

constexpr std::pair<ZoomPreference, int> kZooms[] = {{ZoomPreference::percent80, 80},
                                                     {ZoomPreference::percent90, 90},
                                                     {ZoomPreference::percent100, 100},
                                                     {ZoomPreference::percent110, 110}};

// Qt's French percent puts U+202F before "%"; the settings write U+00A0.
QString zoomLabel(int percent) {
  return QString::number(percent) + QChar(0x00A0) + QLatin1Char('%');
}

QString autoLockLabel(AutoLockPreference preference) {
  const std::optional<timing::Millis> delay = session::autoLockDelay(preference);
  if (!delay) return texts::autoLockNever();
  const qint64 seconds = delay->count() / 1000;
  if (seconds >= 60) return l10n::settingsAutoLockMinutes(seconds / 60);
  return l10n::settingsAutoLockSeconds(seconds);
}

const bridge::CoreError* coreErrorOf(const bridge::CallError& error) {
  return std::get_if<bridge::CoreError>(&error);
}

// The failures a checked PIN dialog keeps inside.
bool staysInDialog(const bridge::CallError& error) {
  const bridge::CoreError* core = coreErrorOf(error);
  if (core == nullptr) return false;
  return core->code() == CoreErrorCode::wrongPin || core->code() == CoreErrorCode::lockedOut ||
         core->code() == CoreErrorCode::invalidPinFormat;
}

// An operation whose controller has gone fails rather than pass for done.
Result<void> pageLeft() {
  return Result<void>(tavrel::make_unexpected(
      bridge::CallError(bridge::CoreFailure{QStringLiteral("the settings page was left")})));
}

template <class T>
QFuture<T> ready(T value) {
  return async::readyFuture(std::move(value));
}

}  // namespace

QString adoptionFailureText(const bridge::CallError& error) {
  const bridge::CoreError* core = coreErrorOf(error);
  if (core != nullptr && core->code() == CoreErrorCode::recoveryCodeMismatch)
    return texts::notNewKey();
  return errors::errorMessage(error);
}

SettingsPageState::SettingsPageState(QObject* parent) : QObject(parent) {}

SettingsPageState::~SettingsPageState() = default;

void SettingsPageState::setController(QObject* controller) {
  auto* typed = qobject_cast<SettingsController*>(controller);
  if (typed == controller_) return;
  if (controller_) disconnect(controller_, nullptr, this, nullptr);
  controller_ = typed;
  if (controller_) {
    connect(controller_, &SettingsController::changed, this, [this] {
      syncFields();
      emit changed();
    });
    if (sync::SyncMonitor* monitor = controller_->monitor())
      connect(monitor, &sync::SyncMonitor::changed, this, &SettingsPageState::changed);
    if (sync::LanSync* lan = controller_->lanSync())
      connect(lan, &sync::LanSync::changed, this, &SettingsPageState::changed);
    if (preferences::AppearanceController* look = controller_->appearance())
      connect(look, &preferences::AppearanceController::changed, this, &SettingsPageState::changed);
  }
  syncFields();
  emit changed();
}

QObject* SettingsPageState::autoLockObject() const { return autoLock_; }

void SettingsPageState::setAutoLock(QObject* autoLock) {
  auto* typed = qobject_cast<session::AutoLockController*>(autoLock);
  if (typed == autoLock_) return;
  if (autoLock_) disconnect(autoLock_, nullptr, this, nullptr);
  autoLock_ = typed;
  if (autoLock_)
    connect(autoLock_, &session::AutoLockController::changed, this, &SettingsPageState::changed);
  emit changed();
}

void SettingsPageState::setNameText(const QString& text) {
  if (text == nameText_) return;
  nameText_ = text;
  emit fieldsChanged();
}

void SettingsPageState::setRelayText(const QString& text) {
  if (text == relayText_) return;
  relayText_ = text;
  emit fieldsChanged();
}

void SettingsPageState::setSyncSwitch(bool on) {
  if (on == syncSwitch_) return;
  syncSwitch_ = on;
  emit fieldsChanged();
}

void SettingsPageState::syncFields() {
  if (fieldsFilled_ || !controller_ || controller_->loading()) return;
  fieldsFilled_ = true;
  const auto& settings = controller_->syncSettings();
  relayText_ = settings ? settings->relayUrl().value_or(QString()) : QString();
  syncSwitch_ = settings && settings->enabled();
  const auto current = controller_->currentDevice();
  nameText_ = current ? current->name() : QString();
  emit fieldsChanged();
}

bool SettingsPageState::loading() const { return !controller_ || controller_->loading(); }
bool SettingsPageState::saving() const { return controller_ && controller_->saving(); }
bool SettingsPageState::canSyncNow() const { return controller_ && controller_->syncEnabled(); }

QVariantList SettingsPageState::devices() const {
  QVariantList rows;
  if (!controller_) return rows;
  for (const bridge::LinkedDevice& device : controller_->devices()) rows << deviceRow(device);
  return rows;
}

preferences::AppearanceController* SettingsPageState::appearance() const {
  return controller_ ? controller_->appearance() : nullptr;
}

QString SettingsPageState::theme() const {
  auto* look = appearance();
  return bridge::nameOf(look ? look->theme() : ThemePreference::system);
}

int SettingsPageState::zoom() const {
  auto* look = appearance();
  const ZoomPreference current = look ? look->zoom() : ZoomPreference::percent100;
  for (const auto& [value, percent] : kZooms) {
    if (value == current) return percent;
  }
  return 100;
}

QVariantList SettingsPageState::themeOptions() {
  const auto option = [](const char* value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                       {QStringLiteral("label"), label}};
  };
  return {option("light", texts::themeLight()), option("dark", texts::themeDark()),
          option("system", texts::themeSystem())};
}

QVariantList SettingsPageState::zoomOptions() {
  QVariantList options;
  for (const auto& [value, percent] : kZooms)
    options << QVariantMap{{QStringLiteral("value"), percent},
                           {QStringLiteral("label"), zoomLabel(percent)}};
  return options;
}

QString SettingsPageState::autoLockValue() const {
  return bridge::nameOf(autoLock_ ? autoLock_->preference()
                                  : session::AutoLockController::kDefault);
}

QVariantList SettingsPageState::autoLockOptions() {
  QVariantList options;
  for (AutoLockPreference choice : kAutoLockChoices)
    options << QVariantMap{{QStringLiteral("value"), bridge::nameOf(choice)},
                           {QStringLiteral("label"), autoLockLabel(choice)}};
  return options;
}

QString SettingsPageState::autoLockHint() const {
  const bool never = autoLock_ && autoLock_->preference() == AutoLockPreference::never;
  return never ? texts::autoLockNeverHint() : texts::autoLockHint();
}

QString SettingsPageState::biometricRow() const {
  if (!controller_) return QStringLiteral("none");
  switch (controller_->biometricUnlock().support.status) {
    case security::BiometricStatus::unsupported:
      return QStringLiteral("none");
    case security::BiometricStatus::available:
      return QStringLiteral("available");
    default:
      return QStringLiteral("notEnrolled");
  }
}

QString SettingsPageState::biometricTitle() const {
  if (!controller_) return {};
  return l10n::vaultBiometricUnlock(security::nameOf(controller_->biometricUnlock().support.kind));
}

QString SettingsPageState::biometricHint() const {
  if (!controller_) return {};
  if (controller_->biometricUnlock().support.status == security::BiometricStatus::available)
    return texts::biometricHint();
  return l10n::settingsBiometricNotEnrolled(
      security::nameOf(controller_->biometricUnlock().support.kind));
}

bool SettingsPageState::biometricEnabled() const {
  return controller_ && controller_->biometricUnlock().enabled;
}

namespace {
std::optional<bridge::SyncPhase> phaseOf(const SettingsController* controller) {
  if (controller == nullptr || controller->monitor() == nullptr) return std::nullopt;
  const auto& status = controller->monitor()->status();
  if (!status) return std::nullopt;
  return status->phase();
}
}  // namespace

bool SettingsPageState::keyRenewedNotice() const {
  return phaseOf(controller_) == bridge::SyncPhase::keyRenewed;
}

bool SettingsPageState::deviceRemovedNotice() const {
  return phaseOf(controller_) == bridge::SyncPhase::removed;
}

QString SettingsPageState::guidance() const {
  if (phaseOf(controller_) != bridge::SyncPhase::searching) return {};
  const bool unavailable = controller_->lanSync() && controller_->lanSync()->unavailable();
  return unavailable ? QStringLiteral("warning") : QStringLiteral("info");
}

QString SettingsPageState::guidanceText() const {
  const QString kind = guidance();
  if (kind.isEmpty()) return {};
  return kind == QLatin1String("warning") ? texts::discoveryUnavailable()
                                          : texts::openOnOtherDevice();
}

QVariantMap SettingsPageState::icons() {
  // Code points of the Material Symbols font.
  const auto glyph = [](char32_t point) { return QString::fromUcs4(&point, 1); };
  return {{QStringLiteral("sync"), glyph(0xe627)},     {QStringLiteral("mobile"), glyph(0xe32c)},
          {QStringLiteral("computer"), glyph(0xe30a)}, {QStringLiteral("add"), glyph(0xe145)},
          {QStringLiteral("key"), glyph(0xe73c)},      {QStringLiteral("renew"), glyph(0xe863)},
          {QStringLiteral("pin"), glyph(0xf042)},      {QStringLiteral("lock"), glyph(0xe897)},
          {QStringLiteral("reset"), glyph(0xf053)},    {QStringLiteral("erase"), glyph(0xe92b)},
          {QStringLiteral("show"), glyph(0xe8f4)}};
}

QVariantList SettingsPageState::legalDocuments() const {
  QVariantList documents;
  const bridge::AppEdition edition =
      controller_ ? controller_->edition() : bridge::AppEdition::desktop;
  for (links::LegalDocument document : links::legalDocumentsOf(edition))
    documents << static_cast<int>(document);
  return documents;
}

QString SettingsPageState::removeDeviceBody(const QString& name) const {
  return l10n::settingsRemoveDeviceBody(name);
}

// ---- dialogs ----

QFuture<QVariant> SettingsPageState::ask(const QString& kind, QVariantMap args) {
  const int request = nextRequest_++;
  auto promise = std::make_shared<QPromise<QVariant>>();
  promise->start();
  pending_[request] = promise;
  emit dialogRequested(request, kind, args);
  return promise->future();
}

void SettingsPageState::answer(int request, const QVariant& result) {
  const auto found = pending_.find(request);
  if (found == pending_.end()) return;
  const std::shared_ptr<QPromise<QVariant>> promise = found->second;
  pending_.erase(found);
  checks_.erase(request);
  promise->addResult(result);
  promise->finish();
}

QFuture<QVariant> SettingsPageState::askPin(const QString& title, const QString& body,
                                            bool bodyGiven) {
  QVariantMap labels{{QStringLiteral("title"), title.isEmpty() ? texts::pinTitle() : title},
                     {QStringLiteral("body"), bodyGiven ? body : texts::pinBody()},
                     {QStringLiteral("cancel"), texts::cancel()},
                     {QStringLiteral("pinLabel"), texts::pinLabel()},
                     {QStringLiteral("deleteLabel"), texts::deleteDigit()}};
  return ask(QStringLiteral("pin"),
             {{QStringLiteral("labels"), labels},
              {QStringLiteral("length"), controller_ ? controller_->pinLength() : 6},
              {QStringLiteral("checked"), false}});
}

void SettingsPageState::checkPin(int request, const QString& pin) {
  const auto found = checks_.find(request);
  if (found == checks_.end()) return;
  QPointer<SettingsPageState> self(this);
  found->second(pin).then(QtFuture::Launch::Sync, [self, request](Result<void> outcome) {
    if (!self) return;
    if (outcome) {
      emit self->pinChecked(request, QString(), false);
    } else if (staysInDialog(outcome.error())) {
      emit self->pinChecked(request, errors::errorMessage(outcome.error()), false);
    } else {
      self->checkFailures_.insert_or_assign(request, outcome.error());
      emit self->pinChecked(request, QString(), true);
    }
  });
}

void SettingsPageState::show(const QString& message) { emit snackBar(message); }

void SettingsPageState::withPin(PinAction action, std::function<void()> onCancel) {
  QPointer<SettingsPageState> self(this);
  askPin().then(QtFuture::Launch::Sync,
                [self, action = std::move(action), onCancel = std::move(onCancel)](QVariant pin) {
                  if (!self) return;
                  if (pin.isNull() || !pin.isValid()) {
                    if (onCancel) onCancel();
                    return;
                  }
                  action(pin.toString()).then(QtFuture::Launch::Sync, [self](Outcome failure) {
                    if (self && failure) self->show(*failure);
                  });
                });
}

// ---- the cards' operations ----

void SettingsPageState::renameDevice() {
  if (!controller_) return;
  QPointer<SettingsPageState> self(this);
  controller_->renameDevice(nameText_).then(QtFuture::Launch::Sync, [self](Result<void> renamed) {
    if (!self) return;
    self->show(renamed ? texts::saved() : errors::errorMessage(renamed.error()));
  });
}

void SettingsPageState::saveSync() {
  if (!controller_ || controller_->saving()) return;
  QPointer<SettingsPageState> self(this);
  QPointer<SettingsController> controller(controller_);
  controller_->saveSync(syncSwitch_, relayText_)
      .then(QtFuture::Launch::Sync, [self, controller](bool saved) {
        if (!self || !controller) return;
        // A refused save shows why and goes back to what is stored, so that
        // the switch never reads as saved when it is not.
        const auto& settings = controller->syncSettings();
        self->relayText_ = settings ? settings->relayUrl().value_or(QString()) : QString();
        self->syncSwitch_ = settings && settings->enabled();
        emit self->fieldsChanged();
        if (saved) {
          self->show(texts::saved());
        } else if (controller->saveError()) {
          self->show(errors::errorMessage(*controller->saveError()));
        }
      });
}

void SettingsPageState::syncNow() {
  if (controller_ && controller_->syncEnabled()) controller_->syncNow();
}

void SettingsPageState::saveChoice(QFuture<Result<void>> change) {
  QPointer<SettingsPageState> self(this);
  change.then(QtFuture::Launch::Sync, [self](Result<void> written) {
    if (self && !written) self->show(errors::errorMessage(written.error()));
  });
}

void SettingsPageState::selectTheme(const QString& theme) {
  auto* look = appearance();
  if (look == nullptr) return;
  for (ThemePreference value :
       {ThemePreference::light, ThemePreference::dark, ThemePreference::system}) {
    if (bridge::nameOf(value) == theme) saveChoice(look->selectTheme(value));
  }
}

void SettingsPageState::selectZoom(int percent) {
  auto* look = appearance();
  if (look == nullptr) return;
  for (const auto& [value, p] : kZooms) {
    if (p == percent) saveChoice(look->selectZoom(value));
  }
}

void SettingsPageState::selectAutoLock(const QString& preference) {
  if (!autoLock_) return;
  for (AutoLockPreference choice : kAutoLockChoices) {
    if (bridge::nameOf(choice) == preference) saveChoice(autoLock_->select(choice));
  }
}

void SettingsPageState::setBiometricUnlock(bool on) {
  if (!controller_) return;
  QPointer<SettingsController> controller(controller_);
  if (!on) {
    saveChoice(controller_->disableBiometricUnlock());
    return;
  }
  const security::BiometricKind kind = controller_->biometricUnlock().support.kind;
  QPointer<SettingsPageState> self(this);
  withPin([self, controller, kind](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::mapped(
        controller->enableBiometricUnlock(pin, security::biometricEnablePrompt(kind)),
        [self, kind](security::BiometricResult<void> enabled) -> Outcome {
          if (enabled || !self) return std::nullopt;
          if (const auto* failure = std::get_if<security::BiometricFailure>(&enabled.error())) {
            if (failure->reason == security::BiometricFailureReason::cancelled) return std::nullopt;
            return l10n::settingsBiometricEnableFailed(security::nameOf(kind));
          }
          return errors::errorMessage(std::get<bridge::CallError>(enabled.error()));
        });
  });
}

void SettingsPageState::showRecovery() {
  QPointer<SettingsPageState> self(this);
  QPointer<SettingsController> controller(controller_);
  withPin([self, controller](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::andThen(
        controller->revealRecoveryCode(pin), [self](Result<QString> code) -> QFuture<Outcome> {
          if (!code) return ready(Outcome(errors::errorMessage(code.error())));
          if (!self) return ready(Outcome());
          return async::mapped(
              self->ask(QStringLiteral("recovery"), {{QStringLiteral("code"), *code}}),
              [](QVariant) { return Outcome(); });
        });
  });
}

void SettingsPageState::renewKey() {
  QPointer<SettingsPageState> self(this);
  ask(QStringLiteral("confirmRenew")).then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
    if (self && confirmed.toBool()) self->replaceKey();
  });
}

void SettingsPageState::replaceKey(std::function<void(std::optional<QString>)> onNotRenewed) {
  if (!controller_) return;
  QPointer<SettingsPageState> self(this);
  QPointer<SettingsController> controller(controller_);
  const std::shared_ptr<session::VaultSession> session = controller_->session();
  auto cancelled = [onNotRenewed] {
    if (onNotRenewed) onNotRenewed(std::nullopt);
  };
  withPin(
      [self, controller, session, onNotRenewed](const QString& pin) -> QFuture<Outcome> {
        if (!controller) return ready(Outcome());
        return async::andThen(
            controller->renewRecoveryKey(pin),
            [self, session, onNotRenewed](Result<QString> code) -> QFuture<Outcome> {
              if (!code) {
                const QString failure = errors::errorMessage(code.error());
                if (onNotRenewed) {
                  onNotRenewed(failure);
                  return ready(Outcome());
                }
                return ready(Outcome(failure));
              }
              // The core locked the vault with the renewal: the session is
              // locked too, also when the page has gone meanwhile.
              const auto lockSession = [session] {
                if (session) (void)session->lock(session::LockReason::manual);
              };
              if (!self) {
                lockSession();
                return ready(Outcome());
              }
              return async::mapped(
                  self->ask(QStringLiteral("renewedKey"), {{QStringLiteral("code"), *code}}),
                  [lockSession](QVariant) {
                    lockSession();
                    return Outcome();
                  });
            });
      },
      cancelled);
}

void SettingsPageState::changePin() {
  if (!controller_) return;
  QPointer<SettingsPageState> self(this);
  askPin(texts::currentPinTitle()).then(QtFuture::Launch::Sync, [self](QVariant current) {
    if (!self || current.isNull()) return;
    self->askPin(texts::newPinTitle(), texts::newPinBody(), true)
        .then(QtFuture::Launch::Sync, [self, current](QVariant next) {
          if (!self || next.isNull()) return;
          self->askPin(texts::confirmPinTitle(), QString(), true)
              .then(QtFuture::Launch::Sync, [self, current, next](QVariant confirmation) {
                if (!self || confirmation.isNull()) return;
                if (confirmation.toString() != next.toString()) {
                  self->show(texts::pinMismatch());
                  return;
                }
                if (!self->controller_) return;
                self->controller_->changePin(current.toString(), next.toString())
                    .then(QtFuture::Launch::Sync, [self](Result<void> changed) {
                      if (!self) return;
                      self->show(changed ? texts::pinChanged()
                                         : errors::errorMessage(changed.error()));
                    });
              });
        });
  });
}

void SettingsPageState::lock() {
  if (controller_) controller_->lock();
}

void SettingsPageState::addDevice() {
  QPointer<SettingsPageState> self(this);
  QPointer<SettingsController> controller(controller_);
  withPin([self, controller](const QString& pin) -> QFuture<Outcome> {
    if (!controller) return ready(Outcome());
    return async::andThen(controller->revealRecoveryCode(pin),
                          [self, controller, pin](Result<QString> code) -> QFuture<Outcome> {
                            if (!code) return ready(Outcome(errors::errorMessage(code.error())));
                            if (!controller) return ready(Outcome());
                            return async::andThen(
                                controller->pairingPayload(pin),
                                [self, code = *code](Result<QString> text) -> QFuture<Outcome> {
                                  if (!text)
                                    return ready(Outcome(errors::errorMessage(text.error())));
                                  if (!self) return ready(Outcome());
                                  return async::mapped(self->ask(QStringLiteral("pairing"),
                                                                 {{QStringLiteral("code"), code},
                                                                  {QStringLiteral("text"), *text}}),
                                                       [](QVariant) { return Outcome(); });
                                });
                          });
  });
}

std::optional<bridge::LinkedDevice> SettingsPageState::deviceById(const QString& id) const {
  if (!controller_) return std::nullopt;
  for (const bridge::LinkedDevice& device : controller_->devices()) {
    if (device.id() == id) return device;
  }
  return std::nullopt;
}

void SettingsPageState::removeDevice(const QString& deviceId) {
  const std::optional<bridge::LinkedDevice> device = deviceById(deviceId);
  if (!device || device->isCurrent()) return;
  QPointer<SettingsPageState> self(this);
  ask(QStringLiteral("removeDevice"), {{QStringLiteral("name"), device->name()}})
      .then(QtFuture::Launch::Sync, [self, device = *device](QVariant choice) {
        if (!self || choice.isNull() || !self->controller_) return;
        const bool renew = choice.toString() == QLatin1String("removeAndRenewKey");
        self->controller_->removeDevice(device).then(
            QtFuture::Launch::Sync, [self, renew](Result<void> removed) {
              if (!self) return;
              if (!removed) {
                self->show(errors::errorMessage(removed.error()));
                return;
              }
              self->show(texts::removed());
              if (!renew) return;
              // Removal alone does not keep the device out while it holds
              // the key: say so when the renewal did not happen.
              self->replaceKey([self](std::optional<QString> failure) {
                if (!self) return;
                const QString notRenewed = texts::removedKeyNotRenewed();
                self->show(failure ? *failure + QLatin1Char(' ') + notRenewed : notRenewed);
              });
            });
      });
}

void SettingsPageState::adoptKey() {
  QPointer<SettingsPageState> self(this);
  ask(QStringLiteral("renewedKeyEntry")).then(QtFuture::Launch::Sync, [self](QVariant typed) {
    if (!self || typed.isNull() || typed.toString().trimmed().isEmpty()) return;
    const QString key = typed.toString().trimmed();
    self->askPin().then(QtFuture::Launch::Sync, [self, key](QVariant pin) {
      if (!self || pin.isNull() || !self->controller_) return;
      const std::shared_ptr<session::VaultSession> session = self->controller_->session();
      self->controller_->adoptRecoveryKey(key, pin.toString())
          .then(QtFuture::Launch::Sync, [self, session](Result<void> adopted) {
            if (adopted) {
              // The core locks with the adoption; so does the session, page
              // or not.
              if (session) (void)session->lock(session::LockReason::manual);
              return;
            }
            if (!self) return;
            self->show(adoptionFailureText(adopted.error()));
          });
    });
  });
}

void SettingsPageState::reset(const QString& body, const Operation& operation,
                              const QString& title) {
  if (!controller_) return;
  QVariantMap labels{{QStringLiteral("title"), title},
                     {QStringLiteral("body"), body},
                     {QStringLiteral("cancel"), texts::cancel()},
                     {QStringLiteral("pinLabel"), texts::pinLabel()},
                     {QStringLiteral("deleteLabel"), texts::deleteDigit()}};
  const int request = nextRequest_;
  checks_[request] = operation;
  QPointer<SettingsPageState> self(this);
  QPointer<preferences::AppearanceController> look(appearance());
  QPointer<session::AutoLockController> autoLock(autoLock_);
  const std::shared_ptr<session::VaultSession> session = controller_->session();
  ask(QStringLiteral("pin"), {{QStringLiteral("labels"), labels},
                              {QStringLiteral("length"), controller_->pinLength()},
                              {QStringLiteral("checked"), true}})
      .then(QtFuture::Launch::Sync, [self, request, look, autoLock, session](QVariant pin) {
        if (!self) return;
        const auto failed = self->checkFailures_.find(request);
        if (failed != self->checkFailures_.end()) {
          const QString message = errors::errorMessage(failed->second);
          self->checkFailures_.erase(failed);
          self->show(message);
          return;
        }
        if (pin.isNull()) return;
        // This device's preferences went with its store: both fall back to
        // their defaults. With the vault gone the lock leads to the gate's
        // first step.
        if (look) look->reload();
        if (autoLock) autoLock->reload();
        if (session) (void)session->lock(session::LockReason::manual);
      });
}

void SettingsPageState::resetDevice() {
  if (!controller_) return;
  // Read once, as the confirmation opens.
  const sync::SyncMonitor* monitor = controller_->monitor();
  const bool syncing = monitor != nullptr && monitor->status() && monitor->status()->syncing();
  QPointer<SettingsPageState> self(this);
  ask(QStringLiteral("reset"),
      {{QStringLiteral("title"), texts::resetConfirmTitle()},
       {QStringLiteral("message"), texts::resetConfirmMessage()},
       {QStringLiteral("warning"), syncing ? texts::resetWarningSyncing() : texts::resetWarning()},
       {QStringLiteral("confirm"), texts::resetEllipsis()}})
      .then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
        if (!self || !confirmed.toBool() || !self->controller_) return;
        QPointer<SettingsController> controller(self->controller_);
        self->reset(
            texts::resetPinBody(),
            [controller](const QString& pin) {
              if (!controller) return ready(pageLeft());
              return controller->resetDevice(pin);
            },
            texts::resetPinTitle());
      });
}

void SettingsPageState::eraseEverywhere() {
  if (!controller_) return;
  if (!controller_->everyOtherDeviceIsConnected()) {
    show(texts::eraseNeedsAll());
    return;
  }
  QPointer<SettingsPageState> self(this);
  ask(QStringLiteral("reset"), {{QStringLiteral("title"), texts::eraseConfirmTitle()},
                                {QStringLiteral("message"), texts::eraseConfirmMessage()},
                                {QStringLiteral("warning"), texts::eraseWarning()},
                                {QStringLiteral("confirm"), texts::eraseButton()}})
      .then(QtFuture::Launch::Sync, [self](QVariant confirmed) {
        if (!self || !confirmed.toBool() || !self->controller_) return;
        QPointer<SettingsController> controller(self->controller_);
        self->reset(
            texts::erasePinBody(),
            [controller](const QString& pin) {
              if (!controller) return ready(pageLeft());
              return controller->eraseEverywhere(pin);
            },
            texts::erasePinTitle());
      });
}

}  // namespace tavrel::client::settings
