/*
 * Creates the platform services as children of one registry object and reports the desktop's light
 * or dark scheme. colorScheme() computes its answer on each call, and colorSchemeChanged tells
 * listeners to ask again, either when the desktop's setting changes or when the palette does.
 */
#include "runner/services/platform_services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "runner/platform/colour_scheme.h"
#include "runner/services/file_dialog_service.h"
#include "runner/services/mdns_service.h"
#include "runner/services/platform_service_names.h"
#include "runner/services/secure_store_service.h"
#include "runner/services/share_service.h"
#include "runner/services/url_opener_service.h"

namespace tavrel::runner::services {

PlatformServices::PlatformServices(const platform::DesktopColourScheme& desktop, QObject* parent)
    : QObject(parent),
      desktop_(desktop),
      mdns_(new MdnsService(this)),
      fileDialogs_(new FileDialogService(this)),
      secureStore_(new SecureStoreService(this)),
      share_(new ShareService(this)),
      urlOpener_(new UrlOpenerService(this)) {
  // The object names come from the constants shared with the interface, so both sides use the same
  // texts.
  mdns_->setObjectName(QLatin1String(platform_services::kMdns));
  fileDialogs_->setObjectName(QLatin1String(platform_services::kFileDialogs));
  secureStore_->setObjectName(QLatin1String(platform_services::kSecureStore));
  share_->setObjectName(QLatin1String(platform_services::kShare));
  urlOpener_->setObjectName(QLatin1String(platform_services::kUrlOpener));
  connect(&desktop_, &platform::DesktopColourScheme::changed, this,
          &PlatformServices::colorSchemeChanged);
  // The palette decides while the desktop says nothing; the application
  // object hears when it changes.
  qApp->installEventFilter(this);
}

QString PlatformServices::colorScheme() const {
  bool dark = false;
  if (const auto scheme = desktop_.scheme()) {
    dark = *scheme == platform::ColourScheme::dark;
  } else {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255: a window colour of 127 counts as dark, 128 as light.
    dark = window.lightness() < 128;
  }
  return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool PlatformServices::eventFilter(QObject* watched, QEvent* event) {
  // Once the desktop states a scheme, the palette has no say in colorScheme(), so its changes are
  // not announced.
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !desktop_.scheme()) {
    Q_EMIT colorSchemeChanged();
  }
  // The base filter returns false, so the application still receives the event.
  return QObject::eventFilter(watched, event);
}

}  // namespace tavrel::runner::services
