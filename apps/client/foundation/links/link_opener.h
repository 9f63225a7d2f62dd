#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Opens a web address in the system's browser. BrowserLinkOpener asks the
// runner's URL-opener service (its `openUrl(address)` answers whether the
// system took the address); without that service nothing opens.
//
// Thread rules: the application's thread only.
namespace tavrel::client::links {

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // True when the system opened `address`.
  virtual bool open(const QString& address) = 0;
};

class BrowserLinkOpener : public LinkOpener {
 public:
  // `service` is borrowed; null when the platform offers none.
  explicit BrowserLinkOpener(QObject* service) : service_(service) {}
  bool open(const QString& address) override;

 private:
  QPointer<QObject> service_;
};

}  // namespace tavrel::client::links
