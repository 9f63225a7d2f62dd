#include "api/billing.h"

#include <memory>
#include <utility>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::billing {

namespace {

using Services = std::shared_ptr<const procedure_log::ProcedureLogServices>;

Expected<Services, CoreError> session_services() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  return Services((*session)->services);
}

template <typename T>
Expected<T, CoreError> converted(Expected<T, ProcedureLogError> result) {
  if (!result) return make_unexpected(core_error_from_procedure_log(std::move(result).error()));
  return std::move(result).value();
}

}  // namespace

Expected<procedure_log::BillingProfileState, CoreError> billing_profile() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::billing_profile_state(**services));
}

Expected<procedure_log::BillingProfileState, CoreError> update_billing_profile(
    const procedure_log::BillingProfile& profile) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  if (!procedure_log::supported_billing_profile(profile)) {
    return make_unexpected(core_error(CoreErrorCode::unsupportedBillingProfile));
  }
  return converted(procedure_log::store_billing_profile(**services, profile));
}

Expected<procedure_log::RedevanceState, CoreError> billing_redevance() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::redevance_state(**services));
}

Expected<procedure_log::RedevanceState, CoreError> update_billing_redevance(
    std::uint16_t initial, const std::vector<procedure_log::RedevanceChangeInput>& changes) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto schedule = procedure_log::checked_redevance(initial, changes);
  if (!schedule) return make_unexpected(std::move(schedule).error());
  return converted(procedure_log::store_redevance(**services, *schedule));
}

}  // namespace tavrel::core::billing
