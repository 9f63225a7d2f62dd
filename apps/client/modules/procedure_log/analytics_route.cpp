/*
 * Describes the analytics page to the router: its path, its QML view and a factory for the
 * controller that the page finds by name. The factory takes what the controller needs from the
 * routing container.
 */
#include "client/modules/procedure_log/analytics_route.h"

#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/view_of.h"

namespace tavrel::client::procedure_log::analytics {

routing::Route analyticsRoute() {
  routing::Route route;
  route.path = QStringLiteral("analytics");
  route.page = QStringLiteral("analytics");
  route.view = viewOf("presentation/analytics/AnalyticsPage.qml");
  route.scoped.push_back(routing::ScopedObject::of<AnalyticsController>(
      QString::fromLatin1(kAnalyticsController),
      [](const routing::Container& c, const routing::Location&) {
        // The billing store is passed as a plain pointer, so this call hands over no share in its
        // ownership.
        auto controller = controllers::deletedLater(new AnalyticsController(
            c.get<repositories::ProcedureLogRepository>(),
            c.get<billing::BillingProfileStore>().get(), timing::systemClock()));
        // Started before it is returned, so the router receives a controller already at work.
        controller->start();
        return controller;
      }));
  return route;
}

}  // namespace tavrel::client::procedure_log::analytics
