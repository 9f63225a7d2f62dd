#include "procedure_log_module.h"

#include "accounting_repository.h"
#include "attention_repository.h"
#include "backup_repository.h"
#include "billing_repository.h"
#include "catalog_repository.h"
#include "collection_repository.h"
#include "compliance_repository.h"
#include "erase_repository.h"
#include "export_repository.h"
#include "favorite_chapter_repository.h"
#include "journal_layout_repository.h"
#include "local_changes.h"
#include "presentation/billing/billing_profile_store.h"
#include "presentation/catalogs/catalog_store.h"
#include "procedure_log_repository.h"
#include "sync_monitor.h"

namespace tavrel::client::procedure_log {
namespace {

using routing::Container;
using routing::Route;
namespace repos = repositories;

constexpr auto kModuleRoot = "qrc:/qt/qml/OrvaneProcedureLog/";

Route page(const char* path, const char* name, QString view = {}) {
  Route route;
  route.path = QString::fromLatin1(path);
  route.page = QString::fromLatin1(name);
  route.view = std::move(view);
  return route;
}

void registerServices(Container& c) {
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
}

}  // namespace

QString viewOf(const char* file) {
  return QString::fromLatin1(kModuleRoot) + QString::fromLatin1(file);
}

void procedureLogShellModule(Container& root) {
  root.addSingleton<repos::LocalChanges>(
      [](const Container&) { return std::make_shared<repos::LocalChanges>(); });
  root.addLazySingleton<repos::AttentionRepository>(
      Container::construct<repos::CoreAttentionRepository, repos::LocalChanges>());
}

Route procedureLogModule(bridge::AppEdition edition) {
  const bool desktop = edition == bridge::AppEdition::desktop;
  Route procedures = page(kProceduresPath, "");
  procedures.feature = registerServices;
  procedures.children = {
      page("", "journal"),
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
  return procedures;
}

}  // namespace tavrel::client::procedure_log
