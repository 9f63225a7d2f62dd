#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/preferences/device_choices.h"
#include "client/foundation/preferences/preferences_repository.h"
#include "client/foundation/timing/clock.h"

// The device's automatic-lock delay: the stored choice (five minutes when
// it cannot be read), shown at once when changed and put back when the core
// refuses to store it. One controller per visit of the shell.
//
// Thread rules: the application's thread only.
namespace tavrel::client::session {

// The delay a choice stands for; none for never.
std::optional<timing::Millis> autoLockDelay(bridge::AutoLockPreference preference);

class AutoLockController : public preferences::DeviceChoices {
  Q_OBJECT

 public:
  static constexpr bridge::AutoLockPreference kDefault = bridge::AutoLockPreference::minutes5;

  explicit AutoLockController(std::shared_ptr<preferences::PreferencesRepository> repository);

  bridge::AutoLockPreference preference() const { return preference_; }
  std::optional<timing::Millis> delay() const { return autoLockDelay(preference_); }

  // Reads the stored choice again and notifies.
  void reload();
  // Shows `preference` at once and stores it; a refused write restores the
  // previous choice and fails the future with the core's error.
  QFuture<bridge::Result<void>> select(bridge::AutoLockPreference preference);

 private:
  const std::shared_ptr<preferences::PreferencesRepository> repository_;
  bridge::AutoLockPreference preference_;
};

}  // namespace tavrel::client::session
