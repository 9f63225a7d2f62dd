#pragma once

#include <QObject>
#include <QString>

// Opens a web address in the system's default browser.
//
// Thread rules: main thread only.
namespace tavrel::runner::services {

class UrlOpenerService : public QObject {
  Q_OBJECT

 public:
  explicit UrlOpenerService(QObject* parent) : QObject(parent) {}

  // True when the system accepted to open `address`; false when the text is
  // not an address or nothing handles it (no browser, no desktop session).
  Q_INVOKABLE bool openUrl(const QString& address);
};

}  // namespace tavrel::runner::services
