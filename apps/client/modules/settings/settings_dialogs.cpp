/*
 * Turns dialogs drawn by QML into futures that C++ flows can wait on. `ask` stores a promise under
 * a fresh request number and emits `dialogRequested`; `answer` looks the promise up by that number
 * and finishes it, which resumes the flow. A checked PIN dialog adds a second path: `checkPin`
 * runs the stored operation while the dialog is open, and a failure that closes the dialog is kept
 * for the flow to take afterwards.
 */
#include "client/modules/settings/settings_dialogs.h"

#include <QPointer>

#include "client/l10n/app_localizations.h"
#include "client/l10n/error_message.h"
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings {
namespace {

using bridge::CoreErrorCode;
using bridge::Result;

// The failures a checked PIN dialog keeps inside.
bool staysInDialog(const bridge::CallError& error) {
  // An error that is not a CoreError closes the dialog, since entering another PIN would not help.
  const auto* core = std::get_if<bridge::CoreError>(&error);
  if (core == nullptr) return false;
  return core->code() == CoreErrorCode::wrongPin || core->code() == CoreErrorCode::lockedOut ||
         core->code() == CoreErrorCode::invalidPinFormat;
}

}  // namespace

SettingsDialogs::SettingsDialogs(std::function<int()> pinLength, QObject* parent)
    : QObject(parent), pinLength_(std::move(pinLength)) {}

// Dropping `pending_` cancels the futures of unanswered dialogs, and a `then` step does not run on
// a cancelled future.
SettingsDialogs::~SettingsDialogs() = default;

QFuture<QVariant> SettingsDialogs::ask(Kind kind, QVariantMap args) {
  const int request = nextRequest_++;
  auto promise = std::make_shared<QPromise<QVariant>>();
  promise->start();
  // Stored before the signal, because a directly connected receiver may call `answer` while the
  // signal is still being emitted.
  pending_[request] = promise;
  emit dialogRequested(request, kind, args);
  return promise->future();
}

void SettingsDialogs::answer(int request, const QVariant& result) {
  const auto found = pending_.find(request);
  // A second answer, or one for an unknown number, is ignored, so a promise is finished once at
  // most.
  if (found == pending_.end()) return;
  // This copy keeps the promise alive past the erase. The entries go first because `finish` runs
  // the flow's next step at once, and that step may ask for another dialog.
  const std::shared_ptr<QPromise<QVariant>> promise = found->second;
  pending_.erase(found);
  checks_.erase(request);
  promise->addResult(result);
  promise->finish();
}

QVariantMap SettingsDialogs::pinArgs(const QString& title, const QString& body,
                                     bool checked) const {
  QVariantMap labels{{QStringLiteral("title"), title},
                     {QStringLiteral("body"), body},
                     {QStringLiteral("cancel"), texts::cancel()},
                     {QStringLiteral("pinLabel"), texts::pinLabel()},
                     {QStringLiteral("deleteLabel"), texts::deleteDigit()}};
  return {{QStringLiteral("labels"), labels},
          {QStringLiteral("length"), pinLength_()},
          {QStringLiteral("checked"), checked}};
}

QFuture<QVariant> SettingsDialogs::askPin(const QString& title, const QString& body,
                                          bool bodyGiven) {
  // An empty body counts only with `bodyGiven`; otherwise the standard text is used.
  return ask(Pin, pinArgs(title.isEmpty() ? texts::pinTitle() : title,
                          bodyGiven ? body : texts::pinBody(), false));
}

std::pair<int, QFuture<QVariant>> SettingsDialogs::askCheckedPin(const QString& title,
                                                                 const QString& body,
                                                                 Operation operation) {
  // Peeks at the number `ask` is about to take, so the operation is in place before QML hears of
  // the dialog. With `nextRequest_` at 4, the operation goes under 4 and `ask` then leaves 5.
  const int request = nextRequest_;
  checks_[request] = std::move(operation);
  return {request, ask(Pin, pinArgs(title, body, true))};
}

std::optional<bridge::CallError> SettingsDialogs::takeCheckFailure(int request) {
  const auto failed = checkFailures_.find(request);
  if (failed == checkFailures_.end()) return std::nullopt;
  bridge::CallError error = failed->second;
  checkFailures_.erase(failed);
  return error;
}

void SettingsDialogs::checkPin(int request, const QString& pin) {
  const auto found = checks_.find(request);
  if (found == checks_.end()) return;
  QPointer<SettingsDialogs> self(this);
  // The operation stays in `checks_` until `answer`, so it can run again after a wrong PIN.
  found->second(pin).then(QtFuture::Launch::Sync, [self, request](Result<void> outcome) {
    if (!self) return;
    if (outcome) {
      emit self->pinChecked(request, QString(), false);
    } else if (staysInDialog(outcome.error())) {
      emit self->pinChecked(request, errors::errorMessage(outcome.error()), false);
    } else {
      // Stored before the signal, as QML may answer from within it and the flow then takes the
      // failure immediately.
      self->checkFailures_.insert_or_assign(request, outcome.error());
      emit self->pinChecked(request, QString(), true);
    }
  });
}

void SettingsDialogs::show(const QString& message) { emit snackBar(message); }

void SettingsDialogs::showFailure(QFuture<Result<void>> change) {
  QPointer<SettingsDialogs> self(this);
  change.then(QtFuture::Launch::Sync, [self](Result<void> written) {
    if (self && !written) self->show(errors::errorMessage(written.error()));
  });
}

void SettingsDialogs::withPin(PinAction action, std::function<void()> onCancel) {
  QPointer<SettingsDialogs> self(this);
  askPin().then(QtFuture::Launch::Sync,
                [self, action = std::move(action), onCancel = std::move(onCancel)](QVariant pin) {
                  if (!self) return;
                  // A null answer means the dialog was cancelled.
                  if (pin.isNull() || !pin.isValid()) {
                    if (onCancel) onCancel();
                    return;
                  }
                  action(pin.toString()).then(QtFuture::Launch::Sync, [self](Outcome failure) {
                    if (self && failure) self->show(*failure);
                  });
                });
}

QString SettingsDialogs::removeDeviceBody(const QString& name) const {
  return l10n::settingsRemoveDeviceBody(name);
}

}  // namespace tavrel::client::settings
