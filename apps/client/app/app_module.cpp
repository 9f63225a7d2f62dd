/*
 * Wires the client together: it fills one root container with the services of the run and builds
 * the route table that draws on it. The registrations come first, the procedure log adds its own,
 * then the container is committed and the routes are made for the same edition. The guards and
 * scoped objects made here hold no service; they look it up in the container they are handed when
 * they run. The session registered here is the one the shell's guard asks, so a locked session
 * leads to the vault page instead of the shell.
 */
#include "client/app/app_module.h"

#include "client/app/session/app_session.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/lifecycle/open_editors.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/links/link_opener.h"
#include "client/foundation/preferences/appearance_controller.h"
#include "client/foundation/preferences/auto_lock_controller.h"
#include "client/foundation/preferences/preferences_repository.h"
#include "client/foundation/security/biometrics.h"
#include "client/foundation/security/secure_device_secret_store.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/mdns_lan_discovery.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/procedure_log_module.h"
#include "client/modules/settings/settings_module.h"
#include "client/modules/vault/vault_module.h"
#include "runner/services/platform_service_names.h"

namespace tavrel::client::app {
namespace {

using routing::Container;
using routing::Guard;
using routing::Route;
using routing::ScopedObject;

// A container without a session counts as locked, so the shell's guard then falls back to the
// vault gate.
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

// The vault stands beside the shell, not below it: the shell's guard redirects to /vault, and
// under that same guard a locked session would be redirected from the vault to the vault.
std::vector<Route> routesFor(bridge::AppEdition edition) {
  Route vault = vault::vaultModule();

  // A bare / has nothing of its own to show, hence the empty page name; its guard answers with
  // /procedures without looking at any state.
  Route toProcedures = page("/", "");
  toProcedures.guards.push_back([](const Container&, const routing::Location&) {
    return std::optional(QString::fromLatin1(kInitialRoute));
  });

  Route shell = page("/", pages::kShell);
  shell.outlet = true;
  // The controller belongs to the shell's page, not to the container. AppNavigator asks for it by
  // the same scoped::kAutoLock and runs the inactivity lock only while it has one, so both sides
  // must keep to that name.
  shell.scoped.push_back(ScopedObject::of<session::AutoLockController>(
      QString::fromLatin1(scoped::kAutoLock), [](const Container& c, const routing::Location&) {
        return std::make_shared<session::AutoLockController>(
            c.get<preferences::PreferencesRepository>());
      }));
  // No value lets the navigation through, a path sends it elsewhere. The session is asked at each
  // run of the guard, not when the table is built, so a lock or an unlock needs no new table.
  shell.guards.push_back(
      [](const Container& c, const routing::Location&) -> std::optional<QString> {
        if (unlocked(c)) return std::nullopt;
        return QString::fromLatin1(kVaultRoute);
      });
  shell.children = {toProcedures, procedure_log::procedureLogModule(edition),
                    settings::settingsModule()};
  return {vault, shell};
}

}  // namespace

// A shared pointer to an object the module borrows.
template <class T>
std::shared_ptr<T> borrowed(T& object) {
  // The empty deleter leaves the object alone when the last copy goes, so its owner must keep it
  // alive longer than the container and whatever took a copy from it.
  return std::shared_ptr<T>(&object, [](T*) {});
}

AppModule createAppModule(const startup::BootstrapConfig& config, bridge::AppEdition edition,
                          const AppEnvironment& environment) {
  AppModule module;
  // The container lives on the heap, so the reference below, and the one a router is given later,
  // stay valid when the AppModule is moved.
  module.root = std::make_unique<Container>();
  Container& c = *module.root;
  c.addInstance(std::make_shared<bridge::AppEdition>(edition));
  c.addInstance<security::VaultRepository>(std::make_shared<security::CoreVaultRepository>());
  c.addInstance<timing::Clock>(
      borrowed(environment.clock ? *environment.clock : timing::systemClock()));
  c.addInstance<lifecycle::AppLifecycle>(
      borrowed(environment.lifecycle ? *environment.lifecycle : lifecycle::applicationLifecycle()));
  c.addInstance<preferences::PreferencesRepository>(
      std::make_shared<preferences::CorePreferencesRepository>());
  // Read at once, so that the vault gate already shows the chosen theme
  // and zoom.
  c.addSingleton<preferences::AppearanceController>(
      Container::construct<preferences::AppearanceController,
                           preferences::PreferencesRepository>());
  QObject* platform = environment.platform;
  // A property that is not there gives an invalid variant, whose value is a null pointer: the same
  // result as having no platform at all. The lookups of the other platform services below work the
  // same way, and their wrappers are registered in either case.
  QObject* secureStore =
      platform ? platform->property(platform_services::kSecureStore).value<QObject*>() : nullptr;
  c.addInstance<security::DeviceSecretStore>(std::make_shared<security::SecureDeviceSecretStore>(
      security::deviceSecretKey(config.profile), secureStore));
  QObject* urlOpener =
      platform ? platform->property(platform_services::kUrlOpener).value<QObject*>() : nullptr;
  c.addInstance<links::LinkOpener>(std::make_shared<links::BrowserLinkOpener>(urlOpener));
  c.addInstance<security::BiometricKeyStore>(std::make_shared<security::NoBiometricKeyStore>());
  // Files enter and leave through the runner's dialogs only.
  auto fileDialogs = std::make_shared<files::PlatformFileDialogs>(
      platform ? platform->property(platform_services::kFileDialogs).value<QObject*>() : nullptr);
  c.addInstance<files::FileExporter>(std::make_shared<files::PlatformFileExporter>(fileDialogs));
  c.addInstance<files::FileImporter>(std::make_shared<files::PlatformFileImporter>(fileDialogs));
  c.addSingleton<security::VaultService>(
      Container::construct<security::VaultService, security::VaultRepository,
                           security::DeviceSecretStore, security::BiometricKeyStore>());
  c.addInstance<sync::SyncRepository>(std::make_shared<sync::CoreSyncRepository>());
  QObject* mdnsPlugin =
      platform ? platform->property(platform_services::kMdns).value<QObject*>() : nullptr;
  // One object fills two roles: it is registered as the MdnsService and also carries the
  // LanDiscovery, so both work on the same plugin.
  auto mdns = std::make_shared<sync::PlatformMdnsService>(mdnsPlugin);
  c.addInstance<sync::MdnsService>(mdns);
  c.addInstance<sync::LanDiscovery>(
      std::make_shared<sync::MdnsLanDiscovery>(mdns, sync::qtTimers(mdns.get())));
  c.addLazySingleton<sync::SyncMonitor>(
      Container::construct<sync::SyncMonitor, sync::SyncRepository>());
  c.addLazySingleton<sync::LanSync>(
      Container::construct<sync::LanSync, sync::SyncRepository, sync::LanDiscovery>());
  // The editors open in any page, which the lock and the window's close
  // save first.
  c.addInstance<lifecycle::OpenEditors>(std::make_shared<lifecycle::OpenEditors>());
  // Marked by the vault gate's restore, read by the empty journal.
  c.addInstance<lifecycle::RestoredVault>(std::make_shared<lifecycle::RestoredVault>());
  // The clock is handed over dereferenced, unlike the shared pointers before it, so this relies on
  // the clock registered above and does not share in its ownership.
  c.addSingleton<session::AppSession>([](const Container& r) {
    return std::make_shared<session::AppSession>(
        r.get<security::VaultService>(), r.get<sync::SyncMonitor>(), r.get<sync::LanSync>(),
        r.get<lifecycle::OpenEditors>(), *r.get<timing::Clock>());
  });
  // The same session, as the modules find it.
  c.addSingleton<session::VaultSession>(
      [](const Container& r) { return r.get<session::AppSession>(); });
  procedure_log::procedureLogShellModule(c);
  // Registrations belong before this call, the procedure log's included. The routes can follow it
  // because they only hold lookups for later.
  c.commit();
  module.routes = routesFor(edition);
  return module;
}

}  // namespace tavrel::client::app
