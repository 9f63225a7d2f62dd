#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

// Whether the desktop is set to dark: the registry's colour scheme, followed
// live; without a registry, the application palette's window colour.
//
// Thread rules: the application's thread only.
namespace tavrel::client::platform {

class SystemColourScheme : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT

  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged FINAL)

 public:
  explicit SystemColourScheme(QObject* parent = nullptr) : QObject(parent) {}

  bool dark() const { return dark_; }

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void darkChanged();

 private:
  Q_SLOT void read();

  QPointer<QObject> registry_;
  bool dark_ = false;
};

}  // namespace tavrel::client::platform
