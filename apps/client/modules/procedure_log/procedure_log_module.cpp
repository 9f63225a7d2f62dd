/*
 * Builds the procedure log's route tree and registers the services its pages draw on.
 * procedureLogShellModule fills the root container, while registerServices fills the feature's
 * container once the feature is entered. Each screen's route carries factories that run on a
 * visit, take repositories and stores from the container with c.get, and return the objects the
 * page finds by name. Pages therefore get new controllers on each visit but share the same stores,
 * draft inbox and simulation. Feature repositories built with LocalChanges rely on the root
 * registration, so the shell module has to be registered before a page is entered.
 */
#include "client/modules/procedure_log/procedure_log_module.h"

#include <QDateTime>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/lifecycle/open_editors.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/lifecycle/vault_session.h"
#include "client/foundation/repositories/accounting_repository.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/backup_repository.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/compliance_repository.h"
#include "client/foundation/repositories/erase_repository.h"
#include "client/foundation/repositories/export_repository.h"
#include "client/foundation/repositories/favorite_chapter_repository.h"
#include "client/foundation/repositories/journal_layout_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/modules/procedure_log/analytics_route.h"
#include "client/modules/procedure_log/data/attention_store.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/money_routes.h"
#include "client/modules/procedure_log/presentation/catalogs/catalogs_controller.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_panel_model.h"
#include "client/modules/procedure_log/presentation/export/backup_controller.h"
#include "client/modules/procedure_log/presentation/export/erase_controller.h"
#include "client/modules/procedure_log/presentation/export/export_controller.h"
#include "client/modules/procedure_log/presentation/journal/journal_columns_controller.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/journal/procedure_editor_handle.h"
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"
#include "client/modules/procedure_log/view_of.h"

namespace tavrel::client::procedure_log {
namespace {

using routing::Container;
using routing::Route;
namespace repos = repositories;

// Relative to the QML module, so it goes through viewOf before a route can use it.
constexpr auto kOnComputerView = "presentation/desktop/OnComputerPage.qml";

// Fills in only what the routes here have in common; callers add the scoped objects, children or
// feature themselves. Without a view the field stays empty, as for the parent route, which shows
// nothing of its own.
Route page(const char* path, const char* name, QString view = {}) {
  Route route;
  route.path = QString::fromLatin1(path);
  route.page = QString::fromLatin1(name);
  route.view = std::move(view);
  return route;
}

// The journal's two controllers, made for each visit of "/procedures" and
// disposed when it is left; deleted once the view has let go of them.
Route journalRoute() {
  // The empty path puts the journal at the parent's own address, so "/procedures" with nothing
  // after it opens this page.
  Route route = page("", "journal", viewOf("presentation/journal/JournalPage.qml"));
  route.scoped.push_back(routing::ScopedObject::of<journal::JournalController>(
      QStringLiteral("journal"), [](const Container& c, const routing::Location& location) {
        // Both are kept in locals because each is used twice: the repository goes to the
        // controller and to the editor factory, the catalog to the editor factory and to the label
        // lookup.
        auto procedures = c.get<repos::ProcedureLogRepository>();
        auto catalog = c.get<catalogs::CatalogStore>();
        // The editor factory gets the two stores as plain pointers, which do not keep them alive.
        // It depends on the feature's container holding both singletons for as long as editors can
        // be made.
        auto* made = new journal::JournalController(
            procedures, c.get<journal::ProcedureDraftInbox>(),
            journal::procedureEditorFactory(c.get<repos::BillingRepository>(), catalog.get(),
                                            c.get<billing::BillingProfileStore>().get(), procedures,
                                            nullptr, c.get<lifecycle::OpenEditors>()));
        // The lookup captures the shared pointer by value, so the catalog store lives at least as
        // long as the lookup does. An unknown id gives nullopt, which stays distinct from an item
        // whose label is empty.
        made->setLabelLookup([catalog](const QString& id) -> std::optional<QString> {
          const auto item = catalog->byId(id);
          return item ? std::optional<QString>(item->label()) : std::nullopt;
        });
        // An address without a filter still reaches this call, with an empty string, since that is
        // what queryItemValue returns for a missing key.
        made->setRouteFilter(location.query.queryItemValue(QStringLiteral("filter")));
        made->setRestoredVault(c.get<lifecycle::RestoredVault>());
        // deleteLater stands in for delete because the last reference may be dropped while the
        // controller is still inside one of its own signals; the event loop destroys it after that
        // call has returned.
        return std::shared_ptr<journal::JournalController>(
            made, [](journal::JournalController* gone) { gone->deleteLater(); });
      }));
  // A separate object under its own name: it needs the layout repository alone and shares nothing
  // with the journal controller in this factory.
  route.scoped.push_back(routing::ScopedObject::of<journal::JournalColumnsController>(
      QStringLiteral("journalColumns"), [](const Container& c, const routing::Location&) {
        auto* made = new journal::JournalColumnsController(c.get<repos::JournalLayoutRepository>());
        return std::shared_ptr<journal::JournalColumnsController>(
            made, [](journal::JournalColumnsController* gone) { gone->deleteLater(); });
      }));
  return route;
}

// Entries made with addInstance are built right here, from no other service. Lazy entries only
// store a factory, so they may be listed before or after the services they ask for.
void registerServices(Container& c) {
  // The interface is the key that callers ask for. Container::construct names the implementation
  // first, then the services to resolve and pass to its constructor.
  c.addLazySingleton<repos::ProcedureLogRepository>(
      Container::construct<repos::CoreProcedureLogRepository, sync::SyncMonitor,
                           repos::LocalChanges>());
  c.addLazySingleton<repos::CatalogRepository>(
      Container::construct<repos::CoreCatalogRepository>());
  c.addInstance<repos::AccountingRepository>(std::make_shared<repos::CoreAccountingRepository>());
  c.addLazySingleton<repos::CollectionRepository>(
      Container::construct<repos::CoreCollectionRepository, repos::LocalChanges>());
  c.addInstance<repos::ComplianceRepository>(std::make_shared<repos::CoreComplianceRepository>());
  c.addInstance<repos::ExportRepository>(std::make_shared<repos::CoreExportRepository>());
  // Backup, erase, collection, billing and the procedure log receive the one LocalChanges of the
  // root container, the same object the to-do badge's store is given.
  c.addLazySingleton<repos::BackupRepository>(
      Container::construct<repos::CoreBackupRepository, repos::LocalChanges>());
  c.addLazySingleton<repos::EraseRepository>(
      Container::construct<repos::CoreEraseRepository, repos::LocalChanges>());
  c.addInstance<repos::JournalLayoutRepository>(
      std::make_shared<repos::CoreJournalLayoutRepository>());
  c.addLazySingleton<repos::FavoriteChapterRepository>(
      Container::construct<repos::CoreFavoriteChapterRepository, sync::SyncMonitor>());
  c.addLazySingleton<repos::BillingRepository>(
      Container::construct<repos::CoreBillingRepository, sync::SyncMonitor, repos::LocalChanges>());
  // The shared stores; views may still read them while the feature goes,
  // so they are deleted from the event loop.
  c.addLazySingleton<catalogs::CatalogStore>([](const Container& c) {
    return std::shared_ptr<catalogs::CatalogStore>(
        new catalogs::CatalogStore(c.get<repos::CatalogRepository>(),
                                   c.get<repos::ProcedureLogRepository>()),
        [](catalogs::CatalogStore* store) { store->deleteLater(); });
  });
  c.addLazySingleton<billing::BillingProfileStore>([](const Container& c) {
    return std::shared_ptr<billing::BillingProfileStore>(
        new billing::BillingProfileStore(c.get<repos::BillingRepository>()),
        [](billing::BillingProfileStore* store) { store->deleteLater(); });
  });
  // The simulation outlives the CCAM page: one for the module, dated the
  // day it is made.
  c.addLazySingleton<ccam::SimulationController>([](const Container& c) {
    // The date is read once, inside the factory. If the simulation is made on 3 March at 23:50 and
    // the CCAM page is opened again at 00:10, the page gets the same controller and no new date is
    // passed from here.
    return controllers::deletedLater(new ccam::SimulationController(
        c.get<repos::BillingRepository>(), c.get<catalogs::CatalogStore>(),
        c.get<billing::BillingProfileStore>(), c.get<repos::ProcedureLogRepository>(),
        c.get<journal::ProcedureDraftInbox>(),
        formatting::calendarDateOf(QDateTime::currentDateTime())));
  });
}

// The CCAM explorer of one visit, opened on the route's act when it names
// one.
Route ccamRoute() {
  Route route = page("ccam", "ccam", viewOf("presentation/ccam/CcamPage.qml"));
  route.scoped.push_back(routing::ScopedObject::of<ccam::CcamPageModel>(
      QString::fromLatin1(ccam::kCcamPageObject),
      [](const Container& c, const routing::Location& location) {
        // The explorer and the favorites each take a copy of this pointer first; only the page
        // model's call, the last user, moves it. Moving it earlier would hand a null simulation to
        // whatever came after.
        auto simulation = c.get<ccam::SimulationController>();
        auto explorer = std::make_shared<ccam::CcamExplorerController>(
            c.get<repos::CatalogRepository>(), c.get<billing::BillingProfileStore>(), simulation,
            timing::systemClock());
        auto favorites = std::make_shared<ccam::FavoriteChaptersController>(
            c.get<repos::FavoriteChapterRepository>(), simulation);
        // FullyDecoded also restores an encoded percent sign: "act=A%25B" arrives as "A%B".
        // Without an act in the address the model receives an empty string.
        return controllers::deletedLater(new ccam::CcamPageModel(
            std::move(explorer), std::move(favorites), std::move(simulation),
            location.query.queryItemValue(QStringLiteral("act"), QUrl::FullyDecoded)));
      }));
  // The panel gets the same SimulationController as the page model above, so both work on one
  // simulation although they are separate scoped objects.
  route.scoped.push_back(routing::ScopedObject::of<ccam::SimulationPanelModel>(
      QString::fromLatin1(ccam::kSimulationPanelObject),
      [](const Container& c, const routing::Location&) {
        return controllers::deletedLater(new ccam::SimulationPanelModel(
            c.get<ccam::SimulationController>(), c.get<catalogs::CatalogStore>(),
            c.get<billing::BillingProfileStore>()));
      }));
  return route;
}

// The to-do page of one visit, with its controller.
Route todoRoute() {
  Route route = page("todo", "todo", viewOf("presentation/todo/TodoPage.qml"));
  route.scoped.push_back(routing::ScopedObject::of<todo::TodoViewModel>(
      QString::fromLatin1(todo::kTodoObject), [](const Container& c, const routing::Location&) {
        // The catalog and billing profile stores are passed as plain pointers, so the controller
        // does not own them and must not outlive the container's singletons.
        auto controller = controllers::deletedLater(new todo::TodoController(
            c.get<repos::AttentionRepository>(), c.get<repos::ProcedureLogRepository>(),
            c.get<catalogs::CatalogStore>().get(), c.get<repos::BillingRepository>(),
            c.get<billing::BillingProfileStore>().get()));
        // This has to come before the view model is made: the move on the next line leaves the
        // local pointer empty.
        controller->setOpenEditors(c.get<lifecycle::OpenEditors>());
        return controllers::deletedLater(new todo::TodoViewModel(std::move(controller)));
      }));
  return route;
}

// The controller lasts one visit, but the two stores it is given belong to the feature, so what
// they hold is still there when the page is opened again.
Route catalogsRoute() {
  Route route = page("catalogs", "catalogs", viewOf("presentation/catalogs/CatalogsPage.qml"));
  route.scoped.push_back(routing::ScopedObject::of<catalogs::CatalogsController>(
      QString::fromLatin1(catalogs::kCatalogsObject),
      [](const Container& c, const routing::Location&) {
        return controllers::deletedLater(new catalogs::CatalogsController(
            c.get<repos::CatalogRepository>(), c.get<catalogs::CatalogStore>(),
            c.get<billing::BillingProfileStore>()));
      }));
  return route;
}

// The shared stores that hold what a backup import or an erase changes.
data_page::StoreRefreshes storeRefreshes(const Container& c) {
  // Each closure keeps its own reference to its store, so a refresh started after the page was
  // left still has a live object. Nothing is refreshed until a controller calls them. The
  // catalog's result is dropped by an empty continuation, which leaves a future that only signals
  // completion.
  auto catalog = c.get<catalogs::CatalogStore>();
  auto billing = c.get<billing::BillingProfileStore>();
  // The catalogs' failure is their store's own: the page only waits.
  return {[catalog] { return catalog->refresh().then([](bridge::Result<void>) {}); },
          [billing] { return billing->refresh(); }};
}

// The data page with its three controllers, made for each visit.
Route dataPage(bool desktop) {
  using data_page::BackupController;
  using data_page::EraseController;
  using data_page::ExportController;
  using routing::Location;
  using routing::ScopedObject;
  Route route = page("export", "export", viewOf("presentation/export/ExportPage.qml"));
  route.scoped = {
      ScopedObject::of<ExportController>(
          QString::fromLatin1(data_page::kExportControllerName),
          [desktop](const Container& c, const Location&) {
            // The desktop flag is captured by value because this factory runs on a visit, long
            // after dataPage has returned.
            auto made = controllers::deletedLater(new ExportController(
                c.get<repos::ExportRepository>(), c.get<repos::ProcedureLogRepository>(),
                c.get<files::FileExporter>(), desktop));
            // Started once the shared pointer owns the controller and before the page receives it.
            // The erase controller follows the same order; the backup controller is returned
            // without a start.
            made->start();
            return made;
          }),
      ScopedObject::of<BackupController>(QString::fromLatin1(data_page::kBackupControllerName),
                                         [](const Container& c, const Location&) {
                                           // Backup needs both directions of file transfer, and
                                           // the refreshes because an import replaces data that
                                           // the shared stores have already read.
                                           return controllers::deletedLater(new BackupController(
                                               c.get<repos::BackupRepository>(),
                                               c.get<files::FileExporter>(),
                                               c.get<files::FileImporter>(), storeRefreshes(c)));
                                         }),
      ScopedObject::of<EraseController>(
          QString::fromLatin1(data_page::kEraseControllerName),
          [](const Container& c, const Location&) {
            auto made = controllers::deletedLater(new EraseController(
                c.get<repos::EraseRepository>(), c.get<security::VaultService>(),
                c.get<repos::ProcedureLogRepository>(), storeRefreshes(c)));
            // Its refreshes are a separate pair of closures from the backup controller's, but they
            // act on the same two stores.
            made->start();
            return made;
          }),
  };
  return route;
}

}  // namespace

void procedureLogShellModule(Container& root) {
  // Kept in the root so that the badge's store and the feature's repositories, which live in
  // different containers, are built with the same object.
  root.addSingleton<repos::LocalChanges>(
      [](const Container&) { return std::make_shared<repos::LocalChanges>(); });
  // The journal's and the simulation's controllers both receive this inbox. Being in the root, it
  // outlives any single page and the feature's own container.
  root.addLazySingleton<journal::ProcedureDraftInbox>(
      [](const Container&) { return std::make_shared<journal::ProcedureDraftInbox>(); });
  root.addLazySingleton<repos::AttentionRepository>(
      Container::construct<repos::CoreAttentionRepository, repos::LocalChanges>());
  // The to-do badge, for the whole application: made when the shell first
  // asks for it, never disposed.
  root.addLazySingleton<todo::AttentionStore>([](const Container& c) {
    // A Clock registered in the container takes precedence over the system clock. The check comes
    // first so that get is not called for a type nobody registered.
    return std::make_shared<todo::AttentionStore>(
        c.get<repos::AttentionRepository>(), c.get<session::VaultSession>(),
        c.get<repos::LocalChanges>(), c.get<sync::SyncMonitor>(),
        c.has<timing::Clock>() ? *c.get<timing::Clock>() : timing::systemClock());
  });
}

Route procedureLogModule(bridge::AppEdition edition) {
  // The edition is reduced to this one flag, which picks the analytics page and is passed on to
  // the accounting and data routes.
  const bool desktop = edition == bridge::AppEdition::desktop;
  Route procedures = page(kProceduresPath, "");
  // The function is stored, not called: its repositories are made when the feature is entered, not
  // while the route tree is built.
  procedures.feature = registerServices;
  // Outside the desktop edition the "analytics" path stays in the tree but shows the same view as
  // "computer", so an address leading there still resolves to a page.
  procedures.children = {
      journalRoute(),
      todoRoute(),
      desktop ? analytics::analyticsRoute()
              : page("analytics", "onComputer", viewOf(kOnComputerView)),
      accountingRoute(desktop),
      page("computer", "onComputer", viewOf(kOnComputerView)),
      collectionRoute(),
      complianceRoute(),
      ccamRoute(),
      dataPage(desktop),
      catalogsRoute(),
  };
  return procedures;
}

}  // namespace tavrel::client::procedure_log
