/*
 * Holds the automatic-lock choice and turns it into a delay. The choice is read on construction
 * and on reload, and select changes it through selectChoice, which restores the old one after a
 * refused write.
 */
#include "client/foundation/preferences/auto_lock_controller.h"

namespace tavrel::client::session {

using bridge::AutoLockPreference;

// The seconds convert to Millis on return, so minutes5 gives 300 s, or 300000 ms. An empty result
// means no automatic lock and must not be read as a zero delay.
std::optional<timing::Millis> autoLockDelay(AutoLockPreference preference) {
  using std::chrono::seconds;
  switch (preference) {
    case AutoLockPreference::seconds30:
      return seconds(30);
    case AutoLockPreference::minutes1:
      return seconds(60);
    case AutoLockPreference::minutes2:
      return seconds(120);
    case AutoLockPreference::minutes5:
      return seconds(300);
    case AutoLockPreference::minutes10:
      return seconds(600);
    case AutoLockPreference::minutes15:
      return seconds(900);
    case AutoLockPreference::minutes30:
      return seconds(1800);
    case AutoLockPreference::never:
      break;
  }
  return std::nullopt;
}

// The read goes through repository_, so that member must stay declared before preference_: members
// are initialised in declaration order.
AutoLockController::AutoLockController(
    std::shared_ptr<preferences::PreferencesRepository> repository)
    : repository_(std::move(repository)),
      preference_(preferences::storedChoice([this] { return repository_->autoLockPreference(); },
                                            kDefault)) {}

void AutoLockController::reload() {
  preference_ =
      preferences::storedChoice([this] { return repository_->autoLockPreference(); }, kDefault);
  emit changed();
}

QFuture<bridge::Result<void>> AutoLockController::select(AutoLockPreference preference) {
  // The write step shares ownership of the repository and does not go through this; the other two
  // steps work on preference_ and need the controller.
  auto repository = repository_;
  return selectChoice<AutoLockPreference>(
      preference, [this] { return preference_; },
      [repository](AutoLockPreference value) { return repository->setAutoLockPreference(value); },
      [this](AutoLockPreference value) { preference_ = value; });
}

}  // namespace tavrel::client::session
