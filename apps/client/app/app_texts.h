#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "l10n/app_localizations.h"

// The French texts for the interface's QML.
//
// Thread rules: the application's thread only.
namespace tavrel::client::app {

class StartupTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString title READ title CONSTANT FINAL)
  Q_PROPERTY(QString note READ note CONSTANT FINAL)

 public:
  explicit StartupTexts(QObject* parent = nullptr) : QObject(parent) {}
  QString title() const { return l10n::startupErrorTitle(); }
  QString note() const { return l10n::startupErrorNote(); }
};

}  // namespace tavrel::client::app
