#pragma once

// Copies a secret code (the recovery code) to the system clipboard marked
// as secret, so that clipboard managers keep it out of their history, and
// clears it after 60 seconds when the clipboard still holds it.
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>

namespace tavrel::design_system {

class SecretClipboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(int clearAfterMs READ clearAfterMs WRITE setClearAfterMs NOTIFY clearAfterChanged)

 public:
  static constexpr int kClearAfterMs = 60000;

  explicit SecretClipboard(QObject* parent = nullptr);

  // Puts `text` on the clipboard as plain text marked secret.
  Q_INVOKABLE void copy(const QString& text);
  int clearAfterMs() const { return clearAfterMs_; }
  void setClearAfterMs(int ms);

 signals:
  void clearAfterChanged();
  void copied();
  void cleared();

 private:
  void clearIfStillHeld();

  QTimer timer_;
  QString held_;
  int clearAfterMs_ = kClearAfterMs;
};

}  // namespace tavrel::design_system
