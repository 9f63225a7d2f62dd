#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "client/foundation/bridge/call_error.h"

// The settings page's channel to its QML: the dialogs its flows ask for
// and the snack bars they show. A dialog is asked through
// `dialogRequested` and the flow goes on when the QML answers (`answer`).
//
// Dialogs asked for (`kind`, then what `args` holds and what `answer`
// takes):
// - Pin: labels { title, body, cancel, pinLabel, deleteLabel }, length,
//   checked (the PIN is checked inside the dialog through `checkPin`); the
//   PIN, or null when cancelled.
// - Recovery { code }, Pairing { code, text }: nothing.
// - RenewedKey { code }: nothing; the dialog cannot be dismissed.
// - ConfirmRenew: true or false.
// - RemoveDevice { name }: "remove", "removeAndRenewKey" or null.
// - RenewedKeyEntry: the trimmed text, or null.
// - Reset { title, message, warning, confirm }: true or false.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

class SettingsDialogs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the settings page's state")

 public:
  enum Kind {
    Pin,
    Recovery,
    Pairing,
    RenewedKey,
    ConfirmRenew,
    RemoveDevice,
    RenewedKeyEntry,
    Reset
  };
  Q_ENUM(Kind)

  // What a step gives: the text to show, or none.
  using Outcome = std::optional<QString>;
  using PinAction = std::function<QFuture<Outcome>(const QString& pin)>;
  using Operation = std::function<QFuture<bridge::Result<void>>(const QString& pin)>;

  // `pinLength` gives the length of the vault's PIN at each PIN dialog.
  explicit SettingsDialogs(std::function<int()> pinLength, QObject* parent = nullptr);
  ~SettingsDialogs() override;

  QFuture<QVariant> ask(Kind kind, QVariantMap args = {});
  QFuture<QVariant> askPin(const QString& title = {}, const QString& body = {},
                           bool bodyGiven = false);
  // A PIN dialog that runs `operation` with the PIN before it closes; its
  // request, and what it closed with. A failure that closed it is then
  // taken with `takeCheckFailure`.
  std::pair<int, QFuture<QVariant>> askCheckedPin(const QString& title, const QString& body,
                                                  Operation operation);
  std::optional<bridge::CallError> takeCheckFailure(int request);
  // Asks for the PIN, then runs `action` with it and shows the text it
  // gives; `onCancel` when the dialog is cancelled.
  void withPin(PinAction action, std::function<void()> onCancel = nullptr);
  void show(const QString& message);
  // Shows the failure of a stored choice; nothing when it is written.
  void showFailure(QFuture<bridge::Result<void>> change);

  // The QML's answer to the dialog of `request`.
  Q_INVOKABLE void answer(int request, const QVariant& result);
  // A PIN entered in a checked PIN dialog; answered by `pinChecked`.
  Q_INVOKABLE void checkPin(int request, const QString& pin);
  // The removal dialog's text for the device `name`.
  Q_INVOKABLE QString removeDeviceBody(const QString& name) const;

 signals:
  void dialogRequested(int request, tavrel::client::settings::SettingsDialogs::Kind kind,
                       const QVariantMap& args);
  // `refusal` empty and `failed` false: accepted (the dialog closes with
  // the PIN); `refusal` set: shown inside the dialog; `failed`: the dialog
  // closes and the flow shows the failure.
  void pinChecked(int request, const QString& refusal, bool failed);
  void snackBar(const QString& message);

 private:
  QVariantMap pinArgs(const QString& title, const QString& body, bool checked) const;

  std::function<int()> pinLength_;
  int nextRequest_ = 1;
  std::map<int, std::shared_ptr<QPromise<QVariant>>> pending_;
  // Per checked PIN dialog: the operation it runs, and its last failure
  // that closed the dialog.
  std::map<int, Operation> checks_;
  std::map<int, bridge::CallError> checkFailures_;
};

}  // namespace tavrel::client::settings
