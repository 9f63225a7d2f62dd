#include "settings_module.h"

#include "app_session.h"
#include "appearance_controller.h"
#include "lan_sync.h"
#include "settings_controller.h"
#include "sync_monitor.h"
#include "sync_repository.h"
#include "vault_service.h"

namespace tavrel::client::settings {

routing::Route settingsModule() {
  routing::Route route;
  route.path = QString::fromLatin1(kSettingsPath);
  route.page = QString::fromLatin1(kSettingsPage);
  route.view = QStringLiteral("qrc:/qt/qml/OrvaneSettings/SettingsPage.qml");
  route.scoped.push_back(routing::ScopedObject::of<SettingsController>(
      QString::fromLatin1(kSettingsController),
      [](const routing::Container& c, const routing::Location&) {
        // The page's QML may still read the controller while it goes, so
        // the controller is deleted from the event loop.
        std::shared_ptr<SettingsController> controller(
            new SettingsController(c.get<sync::SyncRepository>(), c.get<security::VaultService>(),
                                   c.get<session::AppSession>(), c.get<sync::SyncMonitor>()),
            [](SettingsController* made) { made->deleteLater(); });
        const auto edition = c.get<bridge::AppEdition>();
        controller->setPageServices(c.get<preferences::AppearanceController>(),
                                    c.get<sync::LanSync>(),
                                    edition ? *edition : bridge::AppEdition::desktop);
        controller->start();
        return controller;
      }));
  return route;
}

}  // namespace tavrel::client::settings
