/*
 * Measures how a practice's over-fees stand against its engagement. build_tracking_report loads
 * the profile, entries and schedule, and track_procedure reduces each entry in scope to a class
 * and two amounts. tracking_windows then sums those records per window through indicators_of and,
 * where a step applies, compares the rates with its limits through position_of. Amounts are in
 * cents and rates in hundredths of a percent; products are formed on 128 bits before they are
 * compared or narrowed.
 */
#include "modules/procedure_log/application/compliance/compliance_tracking.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "modules/procedure_log/application/analytics/period/procedure_scope.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/compliance/engagement_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/timeframe_range.h"

namespace tavrel::core::procedure_log {

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint32_t kCountMax = std::numeric_limits<std::uint32_t>::max();

// Stops at the largest value instead of wrapping back to 0.
void count(std::uint32_t& counter) {
  if (counter < kCountMax) ++counter;
}

// (part × 10000 + base / 2) / base on 128 bits; none when base < 1 or the
// rate does not fit in 64 bits.
std::optional<std::int64_t> rate_of(std::int64_t part, std::int64_t base) {
  if (base < 1) return std::nullopt;
  // Adding half the base rounds to the nearest unit for amounts of 0 or more: 2 over 3 gives
  // (20000 + 1) / 3 = 6667, and 1 over 3 gives 3333.
  const __int128 rate = (static_cast<__int128>(part) * 10000 + base / 2) / base;
  if (rate > kInt64Max || rate < std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return static_cast<std::int64_t>(rate);
}

// The gap is in hundredths of a percent, so 500 is 5 points. Upper bounds are inclusive: 500 is
// still gap, 501 is beyond, and 1001 is termination.
RespectLevel level_of(std::int64_t worst_gap) {
  if (worst_gap <= 0) return RespectLevel::respected;
  if (worst_gap <= 500) return RespectLevel::gap;
  if (worst_gap <= 1000) return RespectLevel::beyond;
  return RespectLevel::termination;
}

TrackingIndicators indicators_of(std::span<const TrackedProcedure> procedures,
                                 const DayRange& range) {
  TrackingIndicators out;
  for (const TrackedProcedure& procedure : procedures) {
    // Both ends of the range belong to the window, and one procedure may count in several windows.
    if (procedure.date < range.first || procedure.date > range.last) continue;
    switch (procedure.kind) {
      // These two classes are counted and then skipped, so the sums and rates below rest on priced
      // procedures alone.
      case TrackingClass::toComplete:
        count(out.to_complete);
        continue;
      case TrackingClass::withoutTariff:
        count(out.without_tariff);
        continue;
      case TrackingClass::priced:
        break;
    }
    count(out.priced);
    out.base = add_cents(out.base, procedure.ccam_total);
    out.over_fees = add_cents(out.over_fees, procedure.over_fee);
    // The split is all or nothing: any over-fee above 0, however small, keeps the procedure's
    // whole total out of the opposable sum.
    if (procedure.over_fee > 0) {
      count(out.over_fee_count);
    } else {
      out.opposable = add_cents(out.opposable, procedure.ccam_total);
    }
    // Multiplying both sides avoids the rounding of a division, and a procedure exactly at the
    // reference rate counts.
    if (static_cast<__int128>(procedure.over_fee) * 10000 >=
        static_cast<__int128>(procedure.ccam_total) * kTrackingReferenceRate) {
      count(out.above_reference);
    }
  }
  // With one total of 10000 carrying an over-fee of 2000 and another of 30000 carrying none, the
  // over-fee rate is 2000 / 40000 = 500 and the opposable rate 30000 / 40000 = 7500.
  out.over_fee_rate = rate_of(out.over_fees, out.base);
  out.opposable_rate = rate_of(out.opposable, out.base);
  return out;
}

std::optional<TrackingPosition> position_of(const TrackingIndicators& indicators,
                                            const EngagementRates& step) {
  if (!indicators.over_fee_rate || !indicators.opposable_rate) return std::nullopt;
  TrackingPosition position;
  position.max_over_fee_rate = step.max_over_fee_rate;
  position.min_opposable_rate = step.min_opposable_rate;
  // The operands are swapped between the two gaps so that a positive value means a missed limit in
  // both. A rate of 4300 against a maximum of 4000 gives 300, and a share of 3500 against a
  // minimum of 3000 gives -500; the worse one, 300, sets the level.
  position.over_fee_gap = subtract_cents(*indicators.over_fee_rate, step.max_over_fee_rate);
  position.opposable_gap = subtract_cents(step.min_opposable_rate, *indicators.opposable_rate);
  position.level = level_of(std::max(position.over_fee_gap, position.opposable_gap));
  // The over-fees the base allows, cut to a whole cent. A base of 100000 at 4000 allows 40000, so
  // 45000 charged leaves a margin of -5000. The clamp below matters only for a rate above 10000,
  // since otherwise the result cannot exceed the base.
  const __int128 allowed = static_cast<__int128>(indicators.base) * step.max_over_fee_rate / 10000;
  position.margin = subtract_cents(
      allowed > kInt64Max ? kInt64Max : static_cast<std::int64_t>(allowed), indicators.over_fees);
  return position;
}

}  // namespace

// The class is raised step by step as checks pass, so each early return carries the class reached
// so far, with both amounts still 0.
TrackedProcedure track_procedure(const PricingContext& context, const EntryContent& procedure) {
  TrackedProcedure tracked{procedure.surgery_date};
  if (!procedure.over_fee || procedure.acts.empty()) return tracked;
  tracked.kind = TrackingClass::withoutTariff;
  const EntryPricing pricing = price_entry_acts(context, procedure);
  if (!pricing.total || *pricing.total <= 0 || entry_unpriced(pricing.lines, pricing.issues)) {
    return tracked;
  }
  tracked.kind = TrackingClass::priced;
  tracked.ccam_total = *pricing.total;
  tracked.over_fee = *procedure.over_fee;
  return tracked;
}

bool tracking_applies(const std::optional<BillingProfile>& profile) {
  if (!profile) return false;
  switch (profile->sector) {
    case ConventionSector::onePermanentOverfee:
    case ConventionSector::two:
      return true;
    case ConventionSector::one:
      return profile->option != PracticeOption::none;
    case ConventionSector::notContracted:
      return false;
  }
  return false;
}

std::optional<EngagementRates> step_in_force(const EngagementSchedule& schedule,
                                             const CalendarDate& day) {
  // upper_bound finds the first step starting after the day, so the one before it is in force,
  // including a step that starts on the day itself. The test against begin must precede std::prev,
  // which has nothing to step back to there.
  auto after = schedule.steps.upper_bound(day);
  if (after == schedule.steps.begin()) return std::nullopt;
  return std::prev(after)->second;
}

std::vector<TrackingWindow> tracking_windows(PracticeOption option,
                                             const EngagementSchedule& schedule,
                                             std::span<const TrackedProcedure> procedures,
                                             const CalendarDate& today) {
  static constexpr std::pair<TrackingWindowKind, TimeframePreset> kWindows[] = {
      {TrackingWindowKind::rolling12Months, TimeframePreset::last12Months},
      {TrackingWindowKind::yearToDate, TimeframePreset::yearToDate},
      {TrackingWindowKind::previousYear, TimeframePreset::lastYear},
  };
  std::vector<TrackingWindow> windows;
  for (const auto& [kind, preset] : kWindows) {
    const DayRange range = timeframe_range(preset, today);
    TrackingWindow window{kind, range.first, range.last, indicators_of(procedures, range),
                          std::nullopt};
    // The step is chosen by the window's last day and judges the whole window, even if another
    // step was in force for part of it.
    const std::optional<EngagementRates> step = step_in_force(schedule, range.last);
    if (option != PracticeOption::none && step && window.indicators.base >= 1) {
      window.position = position_of(window.indicators, *step);
    }
    windows.push_back(std::move(window));
  }
  return windows;
}

Expected<TrackingReport, ProcedureLogError> build_tracking_report(
    const ProcedureLogServices& services) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  TrackingReport report;
  // An untracked profile gets the default report before the entries and the engagement are read,
  // so a failure to read those cannot reach it.
  if (!tracking_applies(inputs->profile)) return report;
  // Read once, so the scope and all windows agree even if the day changes during the run.
  const CalendarDate today = services.clock->today();
  auto entries = services.stores.procedures->all();
  if (!entries) return make_unexpected(catalog_storage_failure(std::move(entries).error()));
  auto schedule = engagement_schedule(services);
  if (!schedule) return make_unexpected(std::move(schedule).error());

  // Reaches back to the start of the previous-year window: on 10 March 2025 the scope begins on 1
  // January 2024.
  const DayRange scope{
      CalendarDate{today.year() - std::chrono::years{1}, std::chrono::January, std::chrono::day{1}},
      today};
  const PricingContext context{inputs->catalogs, *services.reference, inputs->profile};
  // Pricing is done here once per procedure; the windows only sum these records.
  std::vector<TrackedProcedure> tracked;
  for (const ProcedureEntry& entry : entries_in_scope(**entries, scope, {})) {
    tracked.push_back(track_procedure(context, entry.content));
  }
  const PracticeOption option = inputs->profile->option;
  // Any stored step makes the mode engaged, even one that starts later, so an engaged report can
  // still have windows without a position.
  report.mode = option != PracticeOption::none && !schedule->steps.empty()
                    ? TrackingMode::engaged
                    : TrackingMode::observedOnly;
  report.windows = tracking_windows(option, *schedule, tracked, today);
  return report;
}

}  // namespace tavrel::core::procedure_log
