/*
 * Builds the route records for the accounting, collection and compliance pages. Each record gets
 * its path, page name and view from one shared helper, then a scoped entry that pairs the
 * controller name with a factory. The factories capture nothing and ignore the location: whatever
 * a controller needs is fetched from the container passed in when the factory runs, so building a
 * route creates no controller.
 */
#include "client/modules/procedure_log/money_routes.h"

#include "client/foundation/files/file_transfer.h"
#include "client/foundation/repositories/accounting_repository.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/collection_repository.h"
#include "client/foundation/repositories/compliance_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"
#include "client/modules/procedure_log/view_of.h"

namespace tavrel::client::procedure_log {
namespace {

using routing::Container;
using routing::Location;
using routing::Route;
using routing::ScopedObject;

// Asks has() first, so that an unregistered type gives null instead of a get() for something the
// container does not hold.
template <class T>
std::shared_ptr<T> optional(const Container& c) {
  return c.has<T>() ? c.get<T>() : nullptr;
}

Route route(const char* path, const char* page, const char* view) {
  Route r;
  r.path = QString::fromLatin1(path);
  r.page = QString::fromLatin1(page);
  // A null view skips viewOf() and leaves the string empty, which is how a route without a view of
  // its own is written.
  r.view = view ? viewOf(view) : QString();
  return r;
}

}  // namespace

Route accountingRoute(bool desktop) {
  // Returns before the scoped entry is added: off the desktop the same path leads to "onComputer",
  // and no accounting controller is tied to it.
  if (!desktop) return route("accounting", "onComputer", nullptr);
  Route r = route("accounting", "accounting", "presentation/accounting/AccountingPage.qml");
  r.scoped.push_back(ScopedObject::of<accounting::AccountingController>(
      QString::fromLatin1(kControllerName), [](const Container& c, const Location&) {
        return std::make_shared<accounting::AccountingController>(
            c.get<repositories::AccountingRepository>(),
            c.get<repositories::ProcedureLogRepository>(),
            optional<billing::BillingProfileStore>(c), optional<files::FileExporter>(c));
      }));
  return r;
}

Route collectionRoute() {
  Route r = route("collection", "collection", "presentation/collection/CollectionPage.qml");
  r.scoped.push_back(ScopedObject::of<collection::CollectionController>(
      QString::fromLatin1(kControllerName), [](const Container& c, const Location&) {
        return std::make_shared<collection::CollectionController>(
            c.get<repositories::CollectionRepository>(),
            c.get<repositories::ProcedureLogRepository>());
      }));
  return r;
}

Route complianceRoute() {
  Route r = route("compliance", "compliance", "presentation/compliance/CompliancePage.qml");
  r.scoped.push_back(ScopedObject::of<compliance::ComplianceController>(
      QString::fromLatin1(kControllerName), [](const Container& c, const Location&) {
        // Only the billing profile may be absent here; both repositories are fetched without a
        // has() check and must be registered.
        return std::make_shared<compliance::ComplianceController>(
            c.get<repositories::ComplianceRepository>(), c.get<repositories::AttentionRepository>(),
            optional<billing::BillingProfileStore>(c));
      }));
  return r;
}

}  // namespace tavrel::client::procedure_log
