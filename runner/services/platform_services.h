#pragma once

#include <QObject>
#include <QString>

// The registry through which the user interface reaches the platform: the
// five services in their registration order (mDNS, file dialogs, secure
// store, share, URL opener) and the desktop's colour scheme. The runner sets
// it on the QML engine before loading the interface; the interface reads
// it only through the meta-object system (property names in
// platform_service_names.h). Owns its services.
//
// Thread rules: main thread only.
namespace tavrel::runner::platform {
class DesktopColourScheme;
}

namespace tavrel::runner::services {

class PlatformServices : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* mdns READ mdns CONSTANT)
  Q_PROPERTY(QObject* fileDialogs READ fileDialogs CONSTANT)
  Q_PROPERTY(QObject* secureStore READ secureStore CONSTANT)
  Q_PROPERTY(QObject* share READ share CONSTANT)
  Q_PROPERTY(QObject* urlOpener READ urlOpener CONSTANT)
  Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY colorSchemeChanged)

 public:
  // `desktop` (borrowed, outlives the registry) gives the colour scheme;
  // while it knows none, the application palette decides.
  PlatformServices(const platform::DesktopColourScheme& desktop, QObject* parent);

  QObject* mdns() const { return mdns_; }
  QObject* fileDialogs() const { return fileDialogs_; }
  QObject* secureStore() const { return secureStore_; }
  QObject* share() const { return share_; }
  QObject* urlOpener() const { return urlOpener_; }
  // "dark" or "light".
  QString colorScheme() const;

 Q_SIGNALS:
  void colorSchemeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const platform::DesktopColourScheme& desktop_;
  QObject* const mdns_;
  QObject* const fileDialogs_;
  QObject* const secureStore_;
  QObject* const share_;
  QObject* const urlOpener_;
};

}  // namespace tavrel::runner::services
