/*
 * Holds the last read sync settings, devices and biometric state, and runs the page's operations
 * against the sync repository, the vault and the session. Answers arrive through futures, update
 * the fields and then go through `notify`, which compares them with the values last told and emits
 * the signals. `start` subscribes to the monitor and launches the first reads; `dispose` cuts the
 * subscriptions and silences `notify`. Operations that change the devices or the biometric state
 * finish only after the matching read has ended.
 */
#include "client/modules/settings/settings_controller.h"

#include <QPromise>
#include <utility>

#include "client/foundation/async/future_steps.h"

namespace tavrel::client::settings {
namespace {

using bridge::CallError;
using bridge::Result;

// The document key prefix of the device registry.
constexpr auto kSystemDocument = "system";

// Shared because QPromise can only be moved, while the continuations that finish it may be copied,
// as `finish` is in `load`.
std::shared_ptr<QPromise<void>> startedPromise() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  return promise;
}

// `value` once `done` has finished.
template <class T>
QFuture<T> afterwards(QFuture<void> done, T value) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  // If `done` is cancelled this step does not run; the promise is then destroyed unfinished, which
  // cancels the returned future instead of leaving it pending.
  done.then(QtFuture::Launch::Sync, [promise, value = std::move(value)]() mutable {
    promise->addResult(std::move(value));
    promise->finish();
  });
  return promise->future();
}

template <class T>
QFuture<Result<T>> failedWith(CallError error) {
  return async::readyFuture(Result<T>(tavrel::make_unexpected(std::move(error))));
}

}  // namespace

SettingsController::SettingsController(std::shared_ptr<sync::SyncRepository> sync,
                                       std::shared_ptr<security::VaultService> vault,
                                       std::shared_ptr<session::VaultSession> session,
                                       std::shared_ptr<sync::SyncMonitor> monitor, QObject* parent)
    : QObject(parent),
      sync_(std::move(sync)),
      vault_(std::move(vault)),
      session_(std::move(session)),
      monitor_(std::move(monitor)) {
  if (vault_) {
    const Result<quint32> length = vault_->pinLength();
    // A failed read leaves the default of 6.
    if (length) pinLength_ = static_cast<int>(*length);
  }
  // Recorded now so that a later monitor signal with the same count does not read the devices
  // again.
  if (monitor_ && monitor_->status()) lastPeerCount_ = monitor_->status()->connectedPeers();
}

SettingsController::~SettingsController() = default;

void SettingsController::start() {
  if (started_ || disposed_) return;
  started_ = true;
  // Subscribed before the first load, so a change that comes in while it runs leads to another
  // read.
  if (monitor_) {
    remoteChanges_ = monitor_->changesOf(QString::fromLatin1(kSystemDocument), this,
                                         [this] { (void)loadDevices(); });
    connections_ = connect(monitor_.get(), &sync::SyncMonitor::changed, this,
                           &SettingsController::followConnections);
  }
  (void)load();
  (void)refreshBiometricUnlock();
}

std::optional<bridge::LinkedDevice> SettingsController::currentDevice() const {
  for (const bridge::LinkedDevice& device : devices_) {
    if (device.isCurrent()) return device;
  }
  return std::nullopt;
}

bool SettingsController::everyOtherDeviceIsConnected() const {
  for (const bridge::LinkedDevice& device : devices_) {
    // This device is skipped, so a vault with no other device also gives true.
    if (!device.isCurrent() && !device.connected()) return false;
  }
  return true;
}

SettingsController::Shown SettingsController::shown() const {
  return {loading_, saving_, syncLoaded(), syncEnabled(), everyOtherDeviceIsConnected()};
}

void SettingsController::notify() {
  if (disposed_) return;
  // The new values are stored before any signal goes out, so a slot that leads back into `notify`
  // compares with them and does not repeat the same change.
  const Shown before = std::exchange(told_, shown());
  if (told_.loading != before.loading) emit loadingChanged();
  if (told_.saving != before.saving) emit savingChanged();
  if (told_.syncLoaded != before.syncLoaded) emit syncLoadedChanged();
  if (told_.syncEnabled != before.syncEnabled) emit syncEnabledChanged();
  if (told_.everyOtherDeviceIsConnected != before.everyOtherDeviceIsConnected)
    emit everyOtherDeviceIsConnectedChanged();
  emit changed();
}

void SettingsController::followConnections() {
  std::optional<quint32> count;
  if (monitor_->status()) count = monitor_->status()->connectedPeers();
  // No status and zero peers are different values: going from none to 0 reads the devices again,
  // as does 1 to 2, while 2 to 2 stops here.
  if (count == lastPeerCount_) return;
  lastPeerCount_ = count;
  (void)loadDevices();
}

// On success the settings are stored first and told by the `notify` in `loadDevices`, while
// `loading` is still true; `finish` then clears it and tells again. If the device read fails, that
// first `notify` is skipped and the one in `finish` tells both changes.
QFuture<void> SettingsController::load() {
  auto promise = startedPromise();
  auto finish = [this, promise] {
    loading_ = false;
    notify();
    promise->finish();
  };
  sync_->settings().then(this, [this, finish](Result<bridge::SyncSettings> read) {
    if (!read) {
      finish();
      return;
    }
    syncSettings_ = *read;
    // `loadDevices` finishes its future after a failed read too, so `finish` runs either way and
    // `loading` does not stay set.
    loadDevices().then(QtFuture::Launch::Sync, finish);
  });
  return promise->future();
}

QFuture<void> SettingsController::loadDevices() {
  auto promise = startedPromise();
  sync_->linkedDevices().then(this,
                              [this, promise](Result<bridge::List<bridge::LinkedDevice>> read) {
                                if (read) {
                                  // The result can succeed and still hold no list, which counts as
                                  // no devices.
                                  devices_ = *read ? **read : std::vector<bridge::LinkedDevice>();
                                  notify();
                                }
                                promise->finish();
                              });
  return promise->future();
}

QFuture<Result<void>> SettingsController::renameDevice(const QString& name) {
  return async::andThen(sync_->renameCurrentDevice(name), [this](Result<void> renamed) {
    if (!renamed) return async::readyFuture(std::move(renamed));
    // The rename's success is what the caller gets, even if the read that follows fails.
    return afterwards(loadDevices(), Result<void>());
  });
}

QFuture<bool> SettingsController::saveSync(bool enabled, const QString& relayText) {
  saving_ = true;
  notify();
  std::optional<QString> relay;
  // Trimming serves only the blank test: three spaces give no relay, while " host " is passed on
  // with its spaces.
  if (!relayText.trimmed().isEmpty()) relay = relayText;
  return async::mapped(sync_->updateSettings(relay, enabled),
                       [this](Result<bridge::SyncSettings> saved) {
                         const bool ok = saved.has_value();
                         if (ok) {
                           // Takes the settings the repository returned, which need not equal the
                           // arguments.
                           syncSettings_ = *saved;
                           saveError_.reset();
                         } else {
                           saveError_ = saved.error();
                         }
                         saving_ = false;
                         // Runs after the error is set or cleared, since `saveError` has no signal
                         // of its own and is told through `changed`.
                         notify();
                         return ok;
                       });
}

void SettingsController::syncNow() { sync_->syncNow(); }

QFuture<Result<void>> SettingsController::removeDevice(const bridge::LinkedDevice& device) {
  return async::andThen(sync_->removeLinkedDevice(device.id()), [this](Result<void> removed) {
    if (!removed) return async::readyFuture(std::move(removed));
    return afterwards(loadDevices(), Result<void>());
  });
}

QFuture<Result<QString>> SettingsController::pairingPayload(const QString& pin) {
  return vault_->pairingPayload(pin);
}

QFuture<Result<QString>> SettingsController::revealRecoveryCode(const QString& pin) {
  return vault_->revealRecoveryCode(pin);
}

QFuture<Result<QString>> SettingsController::renewRecoveryKey(const QString& pin) {
  return vault_->renewRecoveryKey(pin);
}

QFuture<Result<void>> SettingsController::adoptRecoveryKey(const QString& typed,
                                                           const QString& pin) {
  // Parsed before the vault is asked to change anything, so an unreadable text fails at once. Of
  // the parsed text only the recovery code is used. Both arguments of the vault call are strings
  // and the PIN goes first, the reverse of this method's order, so a swap would still compile.
  const Result<bridge::PairingInfo> read = vault_->parsePairingPayload(typed);
  if (!read) return failedWith<void>(read.error());
  return vault_->adoptRecoveryKey(pin, read->recoveryCode());
}

QFuture<Result<void>> SettingsController::changePin(const QString& currentPin,
                                                    const QString& newPin) {
  return vault_->changePin(currentPin, newPin);
}

QFuture<Result<void>> SettingsController::resetDevice(const QString& pin) {
  return vault_->resetDevice(pin);
}

QFuture<Result<void>> SettingsController::eraseEverywhere(const QString& pin) {
  return vault_->eraseEverywhere(pin);
}

void SettingsController::lock() {
  // Without a session there is nothing to lock; the outcome of the lock is not awaited.
  if (session_) (void)session_->lock(session::LockReason::manual);
}

QFuture<security::BiometricResult<void>> SettingsController::enableBiometricUnlock(
    const QString& pin, const security::BiometricPrompt& prompt) {
  return async::andThen(vault_->enableBiometricUnlock(pin, prompt),
                        [this](security::BiometricResult<void> outcome) {
                          // The outcome waits for the state to be read again, so a caller that
                          // reacts to it finds `biometricUnlock` already updated.
                          return afterwards(refreshBiometricUnlock(), std::move(outcome));
                        });
}

QFuture<Result<void>> SettingsController::disableBiometricUnlock() {
  return async::andThen(vault_->disableBiometricUnlock(), [this](Result<void> outcome) {
    return afterwards(refreshBiometricUnlock(), std::move(outcome));
  });
}

QFuture<void> SettingsController::refreshBiometricUnlock() {
  auto promise = startedPromise();
  vault_->biometricUnlock().then(this, [this, promise](security::BiometricUnlock state) {
    biometric_ = state;
    notify();
    promise->finish();
  });
  return promise->future();
}

void SettingsController::dispose() {
  if (disposed_) return;
  // Answers still on their way go on storing their data and finishing their futures; this flag
  // only makes `notify` return early. It also keeps a later `start` from subscribing.
  disposed_ = true;
  disconnect(connections_);
  disconnect(remoteChanges_);
}

}  // namespace tavrel::client::settings
