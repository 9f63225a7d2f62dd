/*
 * Reads the stored billing profile and lists its obligations for the clock's current day.
 */
#include "modules/procedure_log/application/compliance/obligation_services.h"

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

Expected<ObligationsState, ProcedureLogError> obligations_state(
    const ProcedureLogServices& services) {
  auto profile = services.stores.profile->billing_profile();
  if (!profile) return make_unexpected(catalog_storage_failure(std::move(profile).error()));
  ObligationsState state;
  // The outer result reports storage failure and the inner optional a missing profile, which is a
  // normal answer and not an error.
  if (!*profile) return state;
  state.applies = true;
  state.obligations = obligations_for(**profile, services.clock->today());
  return state;
}

}  // namespace tavrel::core::procedure_log
