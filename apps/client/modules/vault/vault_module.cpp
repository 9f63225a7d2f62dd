/*
 * Describes one route to the router: its path, its page name, a guard and a factory for the page's
 * controller. Both lambdas look up their services in the container they are handed when they are
 * called, so building the route itself touches no service.
 */
#include "client/modules/vault/vault_module.h"

#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/vault/vault_flow_controller.h"

namespace tavrel::client::vault {

routing::Route vaultModule() {
  routing::Route route;
  route.path = QString::fromLatin1(kVaultPath);
  route.page = QString::fromLatin1(kVaultPage);
  route.guards.push_back(
      [](const routing::Container& c, const routing::Location&) -> std::optional<QString> {
        const auto session = c.get<session::VaultSession>();
        // A returned path sends the visitor there and an empty optional lets the visit go on, so a
        // missing session shows the gate just as a locked one does.
        if (session != nullptr && session->unlocked()) return QStringLiteral("/");
        return std::nullopt;
      });
  route.scoped.push_back(routing::ScopedObject::of<VaultFlowController>(
      QString::fromLatin1(kFlowController),
      [](const routing::Container& c, const routing::Location&) {
        // The page's QML may still read the controller while it goes, so
        // the controller is deleted from the event loop.
        auto* made =
            new VaultFlowController(c.get<security::VaultService>(), c.get<session::VaultSession>(),
                                    c.get<sync::SyncRepository>(), *c.get<timing::Clock>(),
                                    *c.get<lifecycle::AppLifecycle>());
        // Set before the controller is handed out, because its default is to tell nobody about a
        // creation or restore.
        made->setRestoredVault(c.get<lifecycle::RestoredVault>());
        return std::shared_ptr<VaultFlowController>(
            made, [](VaultFlowController* controller) { controller->deleteLater(); });
      }));
  return route;
}

}  // namespace tavrel::client::vault
