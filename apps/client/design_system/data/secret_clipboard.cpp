/*
 * Puts a secret on the clipboard with hints for clipboard managers, then clears it after a delay
 * if it is still there.
 */
#include "client/design_system/data/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavrel::design_system {
namespace {

// Read by KDE's Klipper and other managers: the entry is not kept in history.
constexpr const char* kPasswordHint = "x-kde-passwordManagerHint";
// Read by the Windows clipboard history and cloud clipboard.
constexpr const char* kExcludeHistory =
    "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\"";
constexpr const char* kCanIncludeHistory =
    "application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\"";

}  // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent) {
  // Single shot: each copy() arms one clearing.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SecretClipboard::clearIfStillHeld);
}

void SecretClipboard::setClearAfterMs(int ms) {
  if (ms == clearAfterMs_) return;
  clearAfterMs_ = ms;
  emit clearAfterChanged();
}

void SecretClipboard::copy(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kPasswordHint), QByteArrayLiteral("secret"));
  data->setData(QString::fromLatin1(kExcludeHistory), QByteArray(4, '\0'));
  data->setData(QString::fromLatin1(kCanIncludeHistory), QByteArray(4, '\0'));
  // The clipboard takes ownership of the data object.
  QGuiApplication::clipboard()->setMimeData(data);
  held_ = text;
  // Starting a running timer restarts it, so a second copy gets the full delay and replaces the
  // held text.
  timer_.start(clearAfterMs_);
  emit copied();
}

void SecretClipboard::clearIfStillHeld() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Text copied from elsewhere in the meantime differs from held_ and is left alone.
  if (!held_.isEmpty() && clipboard->text() == held_) {
    clipboard->clear();
    emit cleared();
  }
  // Dropped in either case, so the secret is not held past the timeout.
  held_.clear();
}

}  // namespace tavrel::design_system
