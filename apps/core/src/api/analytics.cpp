#include "api/analytics.h"

#include <memory>
#include <utility>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/analytics_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log_api {

Expected<procedure_log::AnalyticsReport, CoreError> analytics(
    const procedure_log::AnalyticsRequest& request) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  const procedure_log::ProcedureLogServices& services = *(*session)->services;
  auto criteria = procedure_log::analytics_criteria(request);
  if (!criteria) return make_unexpected(std::move(criteria).error());
  auto report = procedure_log::compute_analytics(services, *criteria);
  if (!report) return make_unexpected(core_error_from_procedure_log(std::move(report).error()));
  return std::move(*report);
}

}  // namespace tavrel::core::procedure_log_api
