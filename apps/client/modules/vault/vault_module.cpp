#include "vault_module.h"

#include "app_lifecycle.h"
#include "app_session.h"
#include "clock.h"
#include "sync_repository.h"
#include "vault_flow_controller.h"
#include "vault_service.h"

namespace tavrel::client::vault {

routing::Route vaultModule() {
  routing::Route route;
  route.path = QString::fromLatin1(kVaultPath);
  route.page = QString::fromLatin1(kVaultPage);
  route.guards.push_back(
      [](const routing::Container& c, const routing::Location&) -> std::optional<QString> {
        const auto session = c.get<session::AppSession>();
        if (session != nullptr && session->unlocked()) return QStringLiteral("/");
        return std::nullopt;
      });
  route.scoped.push_back(routing::ScopedObject::of<VaultFlowController>(
      QString::fromLatin1(kFlowController),
      [](const routing::Container& c, const routing::Location&) {
        // The page's QML may still read the controller while it goes, so
        // the controller is deleted from the event loop.
        return std::shared_ptr<VaultFlowController>(
            new VaultFlowController(c.get<security::VaultService>(), c.get<session::AppSession>(),
                                    c.get<sync::SyncRepository>(), *c.get<timing::Clock>(),
                                    *c.get<lifecycle::AppLifecycle>()),
            [](VaultFlowController* controller) { controller->deleteLater(); });
      }));
  return route;
}

}  // namespace tavrel::client::vault
