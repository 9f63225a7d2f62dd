/*
 * Describes the settings page to the router: where it lives, which QML it loads and how its
 * controller is built from the container. The factory hands over the page services before it
 * starts the controller, and that order has to stay.
 */
#include "client/modules/settings/settings_module.h"

#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/preferences/appearance_controller.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/settings/settings_controller.h"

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
                                   c.get<session::VaultSession>(), c.get<sync::SyncMonitor>()),
            [](SettingsController* made) { made->deleteLater(); });
        // With no edition in the container the controller gets desktop, the same fallback
        // SettingsPageState uses while it has no controller.
        const auto edition = c.get<bridge::AppEdition>();
        controller->setPageServices(c.get<preferences::AppearanceController>(),
                                    c.get<sync::LanSync>(),
                                    edition ? *edition : bridge::AppEdition::desktop);
        // Started last, so that whatever it sets off already has the appearance, the LAN sync and
        // the edition.
        controller->start();
        return controller;
      }));
  return route;
}

}  // namespace tavrel::client::settings
