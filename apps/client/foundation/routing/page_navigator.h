#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The application's navigator as a routed page reaches it: the objects its
// route made for the outlet's page, a move of the whole application to
// another location, the legal documents and the shell's automatic-lock
// choice. The pages declare their `navigator` of this type; the
// application's navigator implements it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::routing {

class PageNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application's navigator")

  // The shell's automatic-lock choice while the shell is shown, else null.
  Q_PROPERTY(QObject* autoLockController READ autoLockObject NOTIFY navigated FINAL)

 public:
  using QObject::QObject;

  // The outlet page's route-scoped object under `name`, else null.
  Q_INVOKABLE virtual QObject* outletObject(const QString& name) const = 0;
  // The whole application goes to `location`; false when no route takes
  // it.
  Q_INVOKABLE virtual bool go(const QString& location) = 0;
  // Opens a legal document (LegalDocument's index) in the browser; the
  // message to show when it could not be opened, else empty. A navigator
  // that opens none (a page shown outside the application) says nothing.
  Q_INVOKABLE virtual QString openLegalDocument(int document);
  // Null outside the shell, and always for a navigator without one.
  virtual QObject* autoLockObject() const;

 signals:
  // The application went to another location.
  void navigated();
};

}  // namespace tavrel::client::routing
