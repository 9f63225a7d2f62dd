#pragma once

#include <memory>
#include <vector>

#include "bootstrap_config.h"
#include "client_records.h"
#include "container.h"
#include "router.h"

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

inline constexpr auto kVaultRoute = "/vault";
inline constexpr auto kInitialRoute = "/procedures";

struct AppModule {
  std::unique_ptr<routing::Container> root;
  std::vector<routing::Route> routes;
};

// The root registrations, committed, and the routes.
AppModule createAppModule(const startup::BootstrapConfig& config, bridge::AppEdition edition);

}  // namespace tavrel::client::app
