/*
 * Keeps an on-screen copy of the device name and sync settings beside the controller's stored
 * values. Change signals from the controller, its monitor and its local network sync lead to
 * refresh or refreshPhase, which compare new readings with the cached ones and emit on a
 * difference. Edits stay in the members until renameDevice or saveSync sends them, and the outcome
 * comes back through a continuation that shows a message.
 */
#include "client/modules/settings/settings_sync_state.h"

#include "client/l10n/error_message.h"
#include "client/modules/settings/settings_dialogs.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {

using bridge::Result;

SettingsSyncState::SettingsSyncState(SettingsDialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {}

void SettingsSyncState::follow(SettingsController* controller) {
  // Following the same controller again does nothing, so a repeated call makes no second set of
  // connections.
  if (controller == controller_) return;
  // The old connections go first; otherwise signals from the former controller's monitor could
  // still trigger a refresh here.
  QObject::disconnect(following_);
  QObject::disconnect(followingMonitor_);
  QObject::disconnect(followingLan_);
  controller_ = controller;
  if (controller_) {
    following_ =
        connect(controller_, &SettingsController::changed, this, &SettingsSyncState::refresh);
    if (sync::SyncMonitor* monitor = controller_->monitor())
      followingMonitor_ =
          connect(monitor, &sync::SyncMonitor::changed, this, &SettingsSyncState::refreshPhase);
    if (sync::LanSync* lan = controller_->lanSync())
      followingLan_ = connect(lan, &sync::LanSync::changed, this, &SettingsSyncState::refreshPhase);
  }
  // Runs for a null controller too, which turns saving_ and canSyncNow_ false and clears the
  // phase.
  refresh();
}

void SettingsSyncState::refresh() {
  fillFields();
  const bool saving = controller_ && controller_->saving();
  const bool canSyncNow = controller_ && controller_->syncEnabled();
  if (saving != saving_) {
    saving_ = saving;
    emit savingChanged();
  }
  if (canSyncNow != canSyncNow_) {
    canSyncNow_ = canSyncNow;
    emit canSyncNowChanged();
  }
  refreshPhase();
}

void SettingsSyncState::refreshPhase() {
  Phase read;
  const sync::SyncMonitor* monitor = controller_ ? controller_->monitor() : nullptr;
  if (monitor != nullptr && monitor->status()) {
    const bridge::SyncPhase phase = monitor->status()->phase();
    read.keyRenewed = phase == bridge::SyncPhase::keyRenewed;
    read.removed = phase == bridge::SyncPhase::removed;
    if (phase == bridge::SyncPhase::searching) {
      // Without a LanSync this is false, so a search then gives GuidanceInfo.
      const bool unavailable = controller_->lanSync() && controller_->lanSync()->unavailable();
      read.guidance = unavailable ? GuidanceWarning : GuidanceInfo;
    }
  }
  // Phases that set no notice and no guidance compare equal, so moving between them emits nothing.
  if (read == phase_) return;
  phase_ = read;
  emit phaseChanged();
}

QString SettingsSyncState::guidanceText() const {
  switch (phase_.guidance) {
    case GuidanceWarning:
      return texts::discoveryUnavailable();
    case GuidanceInfo:
      return texts::openOnOtherDevice();
    default:
      return {};
  }
}

void SettingsSyncState::setNameText(const QString& text) {
  if (text == nameText_) return;
  nameText_ = text;
  emit fieldsChanged();
}

void SettingsSyncState::setRelayText(const QString& text) {
  if (text == relayText_) return;
  relayText_ = text;
  emit fieldsChanged();
}

void SettingsSyncState::setSyncSwitch(bool on) {
  if (on == syncSwitch_) return;
  syncSwitch_ = on;
  emit fieldsChanged();
}

// Dereferences controller_ unchecked and leaves the signal to the caller. Missing settings give an
// empty relay text and a switch that is off.
void SettingsSyncState::takeStoredSync() {
  const auto& settings = controller_->syncSettings();
  relayText_ = settings ? settings->relayUrl().value_or(QString()) : QString();
  syncSwitch_ = settings && settings->enabled();
}

void SettingsSyncState::fillFields() {
  // Waits until loading has ended, then fills once; later controller changes leave typed text
  // alone.
  if (fieldsFilled_ || !controller_ || controller_->loading()) return;
  fieldsFilled_ = true;
  takeStoredSync();
  const auto current = controller_->currentDevice();
  nameText_ = current ? current->name() : QString();
  emit fieldsChanged();
}

void SettingsSyncState::renameDevice() {
  if (!controller_) return;
  QPointer<SettingsSyncState> self(this);
  controller_->renameDevice(nameText_).then(QtFuture::Launch::Sync, [self](Result<void> renamed) {
    // The page may be gone when the rename ends, so the pointer is checked before use.
    if (!self) return;
    self->dialogs_.show(renamed ? texts::saved() : errors::errorMessage(renamed.error()));
  });
}

void SettingsSyncState::saveSync() {
  if (!controller_ || controller_->saving()) return;
  QPointer<SettingsSyncState> self(this);
  QPointer<SettingsController> controller(controller_);
  controller_->saveSync(syncSwitch_, relayText_)
      .then(QtFuture::Launch::Sync, [self, controller](bool saved) {
        if (!self || !controller) return;
        // A refused save shows why and goes back to what is stored, so that
        // the switch never reads as saved when it is not.
        self->takeStoredSync();
        emit self->fieldsChanged();
        if (saved) {
          self->dialogs_.show(texts::saved());
        } else if (controller->saveError()) {
          self->dialogs_.show(errors::errorMessage(*controller->saveError()));
        }
      });
}

void SettingsSyncState::syncNow() {
  // Checks the stored switch, so one turned on but not yet saved starts no sync.
  if (controller_ && controller_->syncEnabled()) controller_->syncNow();
}

}  // namespace tavrel::client::settings
