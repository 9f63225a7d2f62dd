#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "client/modules/settings/settings_controller.h"

namespace tavrel::client::session {
class AutoLockController;
}

// The settings page's own state and flows: the name and relay texts and
// the sync switch (filled once per visit from the controller), the values
// each card shows, and every flow its buttons start. A flow asks its
// dialogs of the page's QML through `dialogRequested` and goes on when the
// QML answers (`answer`); after each wait it stops when the page object is
// gone (the page was left), except that a core already locked by a renewal
// or an adoption is still locked for the session.
//
// Dialogs asked for (`kind`, then what `args` holds and what `answer`
// takes):
// - "pin": labels { title, body, cancel, pinLabel, deleteLabel }, length,
//   checked (the PIN is checked inside the dialog through `checkPin`); the
//   PIN, or null when cancelled.
// - "recovery" { code }, "pairing" { code, text }: nothing.
// - "renewedKey" { code }: nothing; the dialog cannot be dismissed.
// - "confirmRenew": true or false.
// - "removeDevice" { name }: "remove", "removeAndRenewKey" or null.
// - "renewedKeyEntry": the trimmed text, or null.
// - "reset" { title, message, warning, confirm }: true or false.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

// What a refused adoption of a renewed key shows: a key of another vault
// has its own text, every other failure its error message.
QString adoptionFailureText(const bridge::CallError& error);

class SettingsPageState : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed FINAL)
  Q_PROPERTY(QObject* autoLock READ autoLockObject WRITE setAutoLock NOTIFY changed FINAL)
  Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(QString relayText READ relayText WRITE setRelayText NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(bool syncSwitch READ syncSwitch WRITE setSyncSwitch NOTIFY fieldsChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
  Q_PROPERTY(bool saving READ saving NOTIFY changed FINAL)
  Q_PROPERTY(bool canSyncNow READ canSyncNow NOTIFY changed FINAL)
  Q_PROPERTY(bool eraseAvailable READ eraseAvailable NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList devices READ devices NOTIFY changed FINAL)
  Q_PROPERTY(QString theme READ theme NOTIFY changed FINAL)
  Q_PROPERTY(int zoom READ zoom NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList themeOptions READ themeOptions CONSTANT FINAL)
  Q_PROPERTY(QVariantList zoomOptions READ zoomOptions CONSTANT FINAL)
  Q_PROPERTY(QString autoLockValue READ autoLockValue NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList autoLockOptions READ autoLockOptions CONSTANT FINAL)
  Q_PROPERTY(QString autoLockHint READ autoLockHint NOTIFY changed FINAL)
  // "none", "available" or "notEnrolled".
  Q_PROPERTY(QString biometricRow READ biometricRow NOTIFY changed FINAL)
  Q_PROPERTY(QString biometricTitle READ biometricTitle NOTIFY changed FINAL)
  Q_PROPERTY(QString biometricHint READ biometricHint NOTIFY changed FINAL)
  Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY changed FINAL)
  Q_PROPERTY(bool keyRenewedNotice READ keyRenewedNotice NOTIFY changed FINAL)
  Q_PROPERTY(bool deviceRemovedNotice READ deviceRemovedNotice NOTIFY changed FINAL)
  // "", "warning" (discovery unavailable) or "info".
  Q_PROPERTY(QString guidance READ guidance NOTIFY changed FINAL)
  Q_PROPERTY(QString guidanceText READ guidanceText NOTIFY changed FINAL)
  // The icon font's glyphs the cards show, by name.
  Q_PROPERTY(QVariantMap icons READ icons CONSTANT FINAL)
  Q_PROPERTY(int pinLength READ pinLength NOTIFY changed FINAL)
  // The legal documents of this edition (LegalDocument's indexes).
  Q_PROPERTY(QVariantList legalDocuments READ legalDocuments NOTIFY changed FINAL)

 public:
  explicit SettingsPageState(QObject* parent = nullptr);
  ~SettingsPageState() override;

  QObject* controllerObject() const { return controller_; }
  void setController(QObject* controller);
  QObject* autoLockObject() const;
  void setAutoLock(QObject* autoLock);

  QString nameText() const { return nameText_; }
  void setNameText(const QString& text);
  QString relayText() const { return relayText_; }
  void setRelayText(const QString& text);
  bool syncSwitch() const { return syncSwitch_; }
  void setSyncSwitch(bool on);

  bool loading() const;
  bool saving() const;
  bool canSyncNow() const;
  bool eraseAvailable() const { return canSyncNow(); }
  QVariantList devices() const;
  QString theme() const;
  int zoom() const;
  static QVariantList themeOptions();
  static QVariantList zoomOptions();
  QString autoLockValue() const;
  static QVariantList autoLockOptions();
  QString autoLockHint() const;
  QString biometricRow() const;
  QString biometricTitle() const;
  QString biometricHint() const;
  bool biometricEnabled() const;
  bool keyRenewedNotice() const;
  bool deviceRemovedNotice() const;
  QString guidance() const;
  QString guidanceText() const;
  static QVariantMap icons();
  int pinLength() const { return controller_ ? controller_->pinLength() : 6; }
  QVariantList legalDocuments() const;
  Q_INVOKABLE QString removeDeviceBody(const QString& name) const;

  Q_INVOKABLE void renameDevice();
  Q_INVOKABLE void saveSync();
  Q_INVOKABLE void syncNow();
  Q_INVOKABLE void selectTheme(const QString& theme);
  Q_INVOKABLE void selectZoom(int percent);
  Q_INVOKABLE void selectAutoLock(const QString& preference);
  Q_INVOKABLE void setBiometricUnlock(bool on);
  Q_INVOKABLE void showRecovery();
  Q_INVOKABLE void renewKey();
  Q_INVOKABLE void changePin();
  Q_INVOKABLE void lock();
  Q_INVOKABLE void addDevice();
  Q_INVOKABLE void removeDevice(const QString& deviceId);
  Q_INVOKABLE void adoptKey();
  Q_INVOKABLE void resetDevice();
  Q_INVOKABLE void eraseEverywhere();

  // The QML's answer to the dialog of `request`.
  Q_INVOKABLE void answer(int request, const QVariant& result);
  // A PIN entered in a checked PIN dialog; answered by `pinChecked`.
  Q_INVOKABLE void checkPin(int request, const QString& pin);

 signals:
  void changed();
  void fieldsChanged();
  void dialogRequested(int request, const QString& kind, const QVariantMap& args);
  // `refusal` empty and `failed` false: accepted (the dialog closes with
  // the PIN); `refusal` set: shown inside the dialog; `failed`: the dialog
  // closes and the flow shows the failure.
  void pinChecked(int request, const QString& refusal, bool failed);
  void snackBar(const QString& message);

 private:
  // What a step gives: the text to show, or none.
  using Outcome = std::optional<QString>;
  using PinAction = std::function<QFuture<Outcome>(const QString& pin)>;
  using Operation = std::function<QFuture<bridge::Result<void>>(const QString& pin)>;

  QFuture<QVariant> ask(const QString& kind, QVariantMap args = {});
  QFuture<QVariant> askPin(const QString& title = {}, const QString& body = {},
                           bool bodyGiven = false);
  void withPin(PinAction action, std::function<void()> onCancel = nullptr);
  void replaceKey(std::function<void(std::optional<QString>)> onNotRenewed = nullptr);
  void reset(const QString& body, const Operation& operation, const QString& title);
  void syncFields();
  void saveChoice(QFuture<bridge::Result<void>> change);
  void show(const QString& message);
  std::optional<bridge::LinkedDevice> deviceById(const QString& id) const;
  preferences::AppearanceController* appearance() const;

  QPointer<SettingsController> controller_;
  QPointer<session::AutoLockController> autoLock_;
  QString nameText_;
  QString relayText_;
  bool syncSwitch_ = false;
  bool fieldsFilled_ = false;
  int nextRequest_ = 1;
  std::map<int, std::shared_ptr<QPromise<QVariant>>> pending_;
  // Per checked PIN dialog: the operation it runs, and its last failure
  // that closed the dialog.
  std::map<int, Operation> checks_;
  std::map<int, bridge::CallError> checkFailures_;
  QMetaObject::Connection controllerChanged_;
};

}  // namespace tavrel::client::settings
