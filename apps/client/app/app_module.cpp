#include "app_module.h"

#include "app_session.h"
#include "lan_sync.h"
#include "sync_monitor.h"
#include "sync_repository.h"
#include "vault_service.h"

namespace tavrel::client::app {
namespace {

using routing::Container;
using routing::Guard;
using routing::Route;

bool unlocked(const Container& c) {
  const auto session = c.get<session::AppSession>();
  return session != nullptr && session->unlocked();
}

Route page(const char* path, const char* name) {
  Route route;
  route.path = QString::fromLatin1(path);
  route.page = QString::fromLatin1(name);
  return route;
}

std::vector<Route> routesFor(bridge::AppEdition edition) {
  const bool desktop = edition == bridge::AppEdition::desktop;
  Route vault = page(kVaultRoute, pages::kVault);
  vault.guards.push_back(
      [](const Container& c, const routing::Location&) -> std::optional<QString> {
        if (unlocked(c)) return QStringLiteral("/");
        return std::nullopt;
      });

  Route toProcedures = page("/", "");
  toProcedures.guards.push_back([](const Container&, const routing::Location&) {
    return std::optional(QString::fromLatin1(kInitialRoute));
  });

  // The procedure log's screens register their services and controllers
  // with their own work; until then each page is named only.
  Route procedures = page("procedures", "");
  procedures.feature = [](Container&) {};
  procedures.children = {
      page("", pages::kJournal),
      page("todo", "todo"),
      page("analytics", desktop ? "analytics" : "onComputer"),
      page("accounting", desktop ? "accounting" : "onComputer"),
      page("computer", "onComputer"),
      page("collection", "collection"),
      page("compliance", "compliance"),
      page("ccam", "ccam"),
      page("export", "export"),
      page("catalogs", "catalogs"),
  };

  Route shell = page("/", pages::kShell);
  shell.outlet = true;
  shell.guards.push_back(
      [](const Container& c, const routing::Location&) -> std::optional<QString> {
        if (unlocked(c)) return std::nullopt;
        return QString::fromLatin1(kVaultRoute);
      });
  shell.children = {toProcedures, procedures, page("settings", pages::kSettings)};
  return {vault, shell};
}

}  // namespace

AppModule createAppModule(const startup::BootstrapConfig& /*config*/, bridge::AppEdition edition) {
  AppModule module;
  module.root = std::make_unique<Container>();
  Container& c = *module.root;
  c.addInstance(std::make_shared<bridge::AppEdition>(edition));
  c.addInstance<security::VaultRepository>(std::make_shared<security::CoreVaultRepository>());
  c.addSingleton<security::VaultService>(
      Container::construct<security::VaultService, security::VaultRepository>());
  c.addInstance<sync::SyncRepository>(std::make_shared<sync::CoreSyncRepository>());
  c.addLazySingleton<sync::SyncMonitor>(
      Container::construct<sync::SyncMonitor, sync::SyncRepository>());
  c.addLazySingleton<sync::LanSync>(
      Container::construct<sync::LanSync, sync::SyncRepository, sync::LanDiscovery>());
  c.addSingleton<session::AppSession>([](const Container& r) {
    return std::make_shared<session::AppSession>(
        r.get<security::VaultService>(), r.get<sync::SyncMonitor>(), r.get<sync::LanSync>());
  });
  c.commit();
  module.routes = routesFor(edition);
  return module;
}

}  // namespace tavrel::client::app
