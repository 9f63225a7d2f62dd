/*
 * Combines stored billing settings with what they mean today: the tariff grid picked by the
 * profile, the rate picked from the schedule. Each store function writes first and then ends in
 * the matching read function, so its caller gets the state as the store gives it back, not its own
 * argument. checked_redevance uses no service: it turns raw numbers into a schedule fit for
 * store_redevance, or into the first error met.
 */
#include "modules/procedure_log/application/billing_services.h"

#include <algorithm>
#include <vector>

#include "foundation/bridge_date.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/rate_in_effect.h"

namespace tavrel::core::procedure_log {

namespace {

// Inclusive, for the base rate and each change alike: 10000 passes, 10001 is refused.
constexpr std::uint16_t kMaxRedevanceRate = 10000;

}  // namespace

Expected<BillingProfileState, ProcedureLogError> billing_profile_state(
    const ProcedureLogServices& services) {
  auto profile = services.stores.profile->billing_profile();
  if (!profile) return make_unexpected(catalog_storage_failure(std::move(profile).error()));
  BillingProfileState state;
  state.profile = *profile;
  // Without a profile the reference is not asked and the grid stays absent.
  if (state.profile) {
    state.grid = services.reference->tariff_grid(*state.profile, services.clock->today());
  }
  return state;
}

Expected<BillingProfileState, ProcedureLogError> store_billing_profile(
    const ProcedureLogServices& services, const BillingProfile& profile) {
  if (auto written = services.stores.profile->set_billing_profile(profile); !written) {
    return make_unexpected(catalog_storage_failure(std::move(written).error()));
  }
  return billing_profile_state(services);
}

Expected<RedevanceState, ProcedureLogError> redevance_state(const ProcedureLogServices& services) {
  auto schedule = services.stores.profile->redevance();
  if (!schedule) return make_unexpected(catalog_storage_failure(std::move(schedule).error()));
  // Worked out before the next line moves the schedule away.
  const std::uint16_t current = rate_in_effect(*schedule, services.clock->today());
  return RedevanceState{std::move(*schedule), current};
}

Expected<RedevanceState, ProcedureLogError> store_redevance(const ProcedureLogServices& services,
                                                            const RedevanceSchedule& schedule) {
  if (auto written = services.stores.profile->set_redevance(schedule); !written) {
    return make_unexpected(catalog_storage_failure(std::move(written).error()));
  }
  return redevance_state(services);
}

Expected<RedevanceSchedule, CoreError> checked_redevance(
    std::uint16_t base_rate, std::span<const RedevanceChangeInput> changes) {
  if (base_rate > kMaxRedevanceRate)
    return make_unexpected(core_error(CoreErrorCode::invalidInput));
  // One change past the limit is enough for the count to be refused, so a longer list is cut
  // there: of 40 changes 25 are examined, and a bad date in the 30th goes unreported.
  const std::size_t examined = std::min(changes.size(), kMaxRedevanceChanges + 1);
  std::vector<RedevanceChange> dated;
  dated.reserve(examined);
  for (const RedevanceChangeInput& change : changes.first(examined)) {
    // The date comes before the rate, so a change wrong in both gives invalidDate.
    auto day = real_date(core::CalendarDate{change.year, change.month, change.day});
    if (!day) return make_unexpected(core_error(CoreErrorCode::invalidDate));
    if (change.rate > kMaxRedevanceRate) {
      return make_unexpected(core_error(CoreErrorCode::invalidInput));
    }
    dated.push_back(RedevanceChange{*day, change.rate});
  }
  auto schedule = build_redevance_schedule(base_rate, dated);
  if (!schedule) {
    return make_unexpected(
        core_error_from_procedure_log(ProcedureLogError::validation(schedule.error())));
  }
  return std::move(*schedule);
}

}  // namespace tavrel::core::procedure_log
