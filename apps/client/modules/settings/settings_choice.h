#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>

// One choice of a settings control (a theme, a zoom, an auto-lock delay):
// the value the control gives back and its French label.
//
// Thread rules: a value; any thread.
namespace tavrel::client::settings {

struct SettingsChoice {
  Q_GADGET
  QML_VALUE_TYPE(settingsChoice)

  Q_PROPERTY(QVariant value MEMBER value FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QVariant value;
  QString label;

  friend bool operator==(const SettingsChoice&, const SettingsChoice&) = default;
};

}  // namespace tavrel::client::settings
