#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/security/biometrics.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/foundation/timing/clock.h"

// The vault gate's steps, one controller per visit of "/vault": create a
// vault (choose and confirm a PIN, then read and acknowledge the recovery
// key), unlock it with the PIN (or biometrics where the store offers them)
// with the core's lock-out counted down each second, or restore it from a
// recovery key or a pairing text with a new PIN, confirming when the key
// belongs to another vault than this device's data. Every core failure is
// shown, never raised: its French text is `message` (PIN and unlock steps)
// or `restoreError` (restore step). When the vault is open, `finish`
// refreshes the session and `unlocked` tells the page to leave.
//
// After `dispose` (the route closed) nothing changes any more, also when a
// pending answer arrives.
//
// Thread rules: the application's thread only.
namespace tavrel::client::vault {

class VaultFlowController : public QObject, public routing::Disposable {
  Q_OBJECT

  Q_PROPERTY(Step step READ step NOTIFY stepChanged FINAL)
  Q_PROPERTY(QString pin READ pin NOTIFY pinChanged FINAL)
  Q_PROPERTY(int pinLength READ pinLength CONSTANT FINAL)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
  Q_PROPERTY(QString restoreError READ restoreError NOTIFY restoreErrorChanged FINAL)
  Q_PROPERTY(QString recoveryCode READ recoveryCode NOTIFY recoveryCodeChanged FINAL)
  Q_PROPERTY(
      bool recoveryAcknowledged READ recoveryAcknowledged NOTIFY recoveryAcknowledgedChanged FINAL)
  // The restore field's text, and whether it can be submitted from it.
  Q_PROPERTY(QString restoreInput READ restoreInput NOTIFY restoreInputChanged FINAL)
  Q_PROPERTY(bool canSubmitRestore READ canSubmitRestore NOTIFY restoreInputChanged FINAL)
  Q_PROPERTY(bool replacePending READ replacePending NOTIFY replacePendingChanged FINAL)
  // The lock-out's countdown, and the PIN entry that waits for its end.
  Q_PROPERTY(int lockoutSeconds READ lockoutSeconds NOTIFY lockoutChanged FINAL)
  Q_PROPERTY(bool pinEnabled READ pinEnabled NOTIFY lockoutChanged FINAL)
  // What the store offers for biometrics: whether, and under which name
  // and icon.
  Q_PROPERTY(
      bool canUnlockWithBiometrics READ canUnlockWithBiometrics NOTIFY biometricsChanged FINAL)
  Q_PROPERTY(QString biometricLabel READ biometricLabel NOTIFY biometricsChanged FINAL)
  Q_PROPERTY(bool biometricIsFace READ biometricIsFace NOTIFY biometricsChanged FINAL)

 public:
  enum class Step {
    Welcome,
    ChoosePin,
    ConfirmPin,
    Creating,
    RecoveryCode,
    RestoreCode,
    RestoreChoosePin,
    RestoreConfirmPin,
    Restoring,
    Unlock,
    Unlocking,
  };
  Q_ENUM(Step)

  // The collaborators are shared with the application; `clock` and
  // `lifecycle` outlive the controller.
  VaultFlowController(std::shared_ptr<security::VaultService> vault,
                      std::shared_ptr<session::VaultSession> session,
                      std::shared_ptr<sync::SyncRepository> sync, timing::Clock& clock,
                      lifecycle::AppLifecycle& lifecycle, QObject* parent = nullptr);
  ~VaultFlowController() override;

  Step step() const { return step_; }
  QString pin() const { return pin_; }
  int pinLength() const { return pinLength_; }
  // The PIN steps' and the unlock step's message (the countdown while it
  // runs, the mismatch, or the failure's text); empty for none.
  QString message() const;
  // The warning under the PIN entry or the recovery key: a failed
  // biometric attempt's text, or that the device secret could not be
  // stored after a creation; empty for none.
  QString notice() const;
  // The restore step's failure text; empty for none.
  QString restoreError() const;
  QString recoveryCode() const { return recoveryCode_.value_or(QString()); }
  bool recoveryAcknowledged() const { return recoveryAcknowledged_; }
  QString restoreInput() const { return restoreInput_; }
  bool canSubmitRestore() const { return !restoreInput_.trimmed().isEmpty(); }
  bool replacePending() const { return replacePending_; }
  int lockoutSeconds() const { return lockoutSeconds_; }
  bool pinEnabled() const { return lockoutSeconds_ < 1; }
  bool canUnlockWithBiometrics() const;
  QString biometricLabel() const;
  bool biometricIsFace() const;
  const std::optional<bridge::CallError>& error() const { return error_; }
  bool pinMismatch() const { return pinMismatch_; }
  bool autoPrompt() const { return autoPrompt_; }
  bool disposed() const { return disposed_; }
  // Whether a vault exists on this device (read afresh).
  bool canLeaveRestore();
  // Told when a restore opens the vault and when a vault is created;
  // none (the default) tells nobody.
  void setRestoredVault(std::shared_ptr<lifecycle::RestoredVault> restored) {
    restoredVault_ = std::move(restored);
  }

  Q_INVOKABLE void startCreate();
  Q_INVOKABLE void startRestore();
  Q_INVOKABLE void back();
  Q_INVOKABLE void updatePin(const QString& digits);
  Q_INVOKABLE void submitPin(const QString& pin);
  Q_INVOKABLE void acknowledgeRecovery(bool acknowledged);
  Q_INVOKABLE void finish();
  Q_INVOKABLE void updateRestoreInput(const QString& text);
  Q_INVOKABLE void submitRestoreCode();
  Q_INVOKABLE void confirmReplace(bool replace);
  Q_INVOKABLE void unlockWithBiometrics();
  Q_INVOKABLE void promptBiometricsIfDue();
  void appMoved(bool foreground);
  // The page's first frame: the current lifecycle state, then the prompt.
  Q_INVOKABLE void pageShown();

  void dispose() override;

 signals:
  void stepChanged();
  void pinChanged();
  void messageChanged();
  void noticeChanged();
  void restoreErrorChanged();
  void recoveryCodeChanged();
  void recoveryAcknowledgedChanged();
  void restoreInputChanged();
  void replacePendingChanged();
  void lockoutChanged();
  void biometricsChanged();
  // The vault is open: the page leaves for "/".
  void unlocked();

 private:
  void go(Step step, bool keepError = false);
  // Notifies each property whose value changed since the last time.
  void notify();
  void startLockout(uint32_t seconds);
  void tick();
  void loadBiometricUnlock();
  bool confirm(const QString& pin, Step retry);
  void create(const QString& pin);
  void unlockWith(const QString& pin);
  void restore(bool replace);
  // The failure's lock-out, when it is one.
  void lockOutOn(const bridge::CallError& error);
  void onLifecycle(Qt::ApplicationState state);

  const std::shared_ptr<security::VaultService> vault_;
  const std::shared_ptr<session::VaultSession> session_;
  const std::shared_ptr<sync::SyncRepository> sync_;
  std::shared_ptr<lifecycle::RestoredVault> restoredVault_;
  timing::Clock& clock_;
  lifecycle::AppLifecycle& lifecycle_;
  int pinLength_ = 6;

  Step step_ = Step::Welcome;
  QString pin_;
  std::optional<bridge::CallError> error_;
  bool pinMismatch_ = false;
  std::optional<QString> recoveryCode_;
  bool secretNotStored_ = false;
  QString restoreInput_;
  bool recoveryAcknowledged_ = false;
  bool replacePending_ = false;
  int lockoutSeconds_ = 0;
  int lockoutStart_ = 0;
  security::BiometricUnlock biometricUnlock_;
  std::optional<security::BiometricFailureReason> biometricFailure_;
  std::optional<QString> chosenPin_;
  std::optional<QString> restoreCode_;
  bool restoreSync_ = false;
  std::optional<QString> restoreRelay_;
  std::unique_ptr<timing::Timer> lockoutTimer_;
  bool autoPrompt_ = true;
  bool biometricBusy_ = false;
  bool appActive_ = false;
  bool wasAway_ = false;
  bool disposed_ = false;

  // What the page was last told.
  struct Shown {
    Step step = Step::Welcome;
    QString pin;
    QString message;
    QString notice;
    QString restoreError;
    QString recoveryCode;
    bool recoveryAcknowledged = false;
    QString restoreInput;
    bool replacePending = false;
    int lockoutSeconds = 0;
    bool canUnlockWithBiometrics = false;
    QString biometricLabel;
    bool biometricIsFace = false;
  };
  Shown current() const;
  Shown shown_;
};

using VaultStep = VaultFlowController::Step;

// "VaultStep.welcome".
QString toString(VaultStep step);
// "welcome".
QString nameOf(VaultStep step);

}  // namespace tavrel::client::vault
