#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "client/app/startup/bootstrap_config.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/routing/container.h"
#include "client/foundation/routing/router.h"
#include "client/foundation/timing/clock.h"

// The application's wiring: the services of the whole run in the root
// container, and the route table: the vault gate, then the shell with its
// guard and its outlet, holding the procedure log's pages (a feature with a
// container of its own) and the settings.
//
// Thread rules: the application's thread only.
namespace tavrel::client::app {

// The names of the pages, as the view layer shows them.
namespace pages {
inline constexpr auto kVault = "vault";
inline constexpr auto kShell = "shell";
inline constexpr auto kJournal = "journal";
inline constexpr auto kSettings = "settings";
}  // namespace pages

// The names of the shell route's own objects.
namespace scoped {
inline constexpr auto kAutoLock = "autoLock";
}  // namespace scoped

inline constexpr auto kVaultRoute = "/vault";
inline constexpr auto kInitialRoute = "/procedures";

struct AppModule {
  std::unique_ptr<routing::Container> root;
  std::vector<routing::Route> routes;
};

// What the application is given from outside, all borrowed and outliving
// the module.
struct AppEnvironment {
  // The runner's registry of platform services; null where there is none
  // (tests), and then the services that need one fail.
  QObject* platform = nullptr;
  // The clock and timers; null for the system's.
  timing::Clock* clock = nullptr;
  // Whether the application is in the foreground; null for the
  // application's own.
  lifecycle::AppLifecycle* lifecycle = nullptr;
};

// The root registrations, committed, and the routes.
AppModule createAppModule(const startup::BootstrapConfig& config, bridge::AppEdition edition,
                          const AppEnvironment& environment = {});

}  // namespace tavrel::client::app
