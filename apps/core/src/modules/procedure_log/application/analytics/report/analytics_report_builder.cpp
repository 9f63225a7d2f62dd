/*
 * Folds priced lists of procedures into the figures of a report. The period's list becomes one
 * Activity, which feeds the totals, averages and rates, and is walked again by the helpers that
 * group by category, fixed value, alert or calendar bucket. The comparison list exists only when
 * the criteria yield a comparison range; it feeds a second Activity and the bucket sums, so
 * category lists and shares have no previous value. Money is summed through add_cents and
 * subtract_cents, and tallies bound for a 32-bit field are kept in 64 bits until saturated clamps
 * them.
 */
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "modules/procedure_log/application/analytics/period/calendar_periods.h"
#include "modules/procedure_log/application/analytics/period/procedure_dimensions.h"
#include "modules/procedure_log/application/analytics/period/procedure_scope.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/list_orderings.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace tavrel::core::procedure_log {

namespace {

using Scoped = std::vector<ScopedProcedure>;

// A plain cast would wrap, turning 4294967301 into 5; the clamp gives 4294967295 instead.
std::uint32_t saturated(std::uint64_t count) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// None for a zero denominator keeps "nothing to measure" apart from a rate of 0. The casts come
// before the division because 3 / 4 in integers would be 0, not 0.75.
std::optional<double> ratio(std::uint64_t numerator, std::uint64_t denominator) {
  if (denominator == 0) return std::nullopt;
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

// The change is a fraction of the previous value: 150 after 120 gives 30 / 120 = 0.25. With a
// previous value of 0 there is no change to give, but the 0 itself is still reported.
Kpi kpi(std::int64_t value, const std::optional<std::int64_t>& previous) {
  Kpi out{value, previous, std::nullopt};
  if (previous && *previous != 0) {
    out.change =
        static_cast<double>(subtract_cents(value, *previous)) / static_cast<double>(*previous);
  }
  return out;
}

// Half up, for the non-negative sums averaged here.
std::int64_t rounded_mean(std::int64_t sum, std::int64_t count) {
  // A sum of 7 over 2 gives (7 + 1) / 2 = 4, and 4 over 3 gives (4 + 1) / 3 = 1. The count must
  // not be 0, which the callers check first.
  return (sum + count / 2) / count;
}

// The activity figures of one list.
struct Activity {
  std::int64_t procedures = 0;
  std::int64_t over_fee_sum = 0;
  // Counts the procedures with a recorded over-fee, so a recorded 0 lowers the average while a
  // blank leaves it alone.
  std::int64_t over_fee_count = 0;
  std::int64_t duration_sum = 0;
  std::int64_t duration_count = 0;
  // Procedures old enough for a follow-up; completed is counted only among these and so cannot
  // exceed it.
  std::uint64_t due = 0;
  std::uint64_t completed = 0;
  std::int64_t age_sum = 0;
  std::int64_t age_count = 0;
  std::int64_t fees = 0;
  std::int64_t ccam = 0;
  std::int64_t net = 0;
  std::int64_t received = 0;
  std::int64_t outstanding = 0;
  // Procedures with a recorded outcome, the base of the complication rate.
  std::uint64_t outcomes = 0;
  std::uint64_t complications = 0;
  // Procedures with a writtenEstimate finding, the base of the estimate rate.
  std::uint64_t estimates = 0;
  std::uint64_t estimates_given = 0;
  std::int64_t to_check = 0;

  // Integer division drops the remainder here, unlike the two rounded means below: 1001 over 2
  // gives 500.
  std::optional<std::int64_t> average_over_fee() const {
    if (over_fee_count == 0) return std::nullopt;
    return over_fee_sum / over_fee_count;
  }
  std::optional<std::int64_t> average_duration() const {
    if (duration_count == 0) return std::nullopt;
    return rounded_mean(duration_sum, duration_count);
  }
  std::optional<std::int64_t> average_age() const {
    if (age_count == 0) return std::nullopt;
    return rounded_mean(age_sum, age_count);
  }
};

// Every severity other than info counts, so a new level added to the enum would be serious by
// default.
bool serious(ComplianceSeverity severity) { return severity != ComplianceSeverity::info; }

// A single pass keeps each sum and its count in step over the same procedures. An empty list
// leaves zeros, from which the averages and ratios come out as none.
Activity activity_of(const Scoped& scoped, const CalendarDate& today) {
  Activity a;
  // The subtraction is done on a day count so that it crosses month and year ends correctly.
  const std::chrono::sys_days due_by =
      std::chrono::sys_days{today} - std::chrono::days{kFollowUpDays};
  for (const ScopedProcedure& procedure : scoped) {
    const EntryContent& content = procedure.entry->content;
    ++a.procedures;
    // Reads the entry's own optional rather than procedure.over_fee, because only the optional
    // tells a blank from a 0.
    if (content.over_fee) {
      a.over_fee_sum = add_cents(a.over_fee_sum, *content.over_fee);
      ++a.over_fee_count;
    }
    if (content.duration) {
      a.duration_sum += *content.duration;
      ++a.duration_count;
    }
    // The bound is inclusive: surgery exactly kFollowUpDays ago is due. A follow-up completed
    // earlier than that is not counted at all, which keeps the rate at 1 or below.
    if (std::chrono::sys_days{content.surgery_date} <= due_by) {
      ++a.due;
      if (follow_up_status(content, today) == FollowUpStatus::completed) ++a.completed;
    }
    // The age is taken on the day of surgery, not today, so it stays the same whenever the report
    // is run.
    if (const auto age = patient_age(content.birth_date, content.surgery_date)) {
      a.age_sum += *age;
      ++a.age_count;
    }
    // With a ccam_total of 20000, an over_fee of 5000 and a redevance of 3000, fees grow by 25000
    // and net by 22000.
    const std::int64_t fees = add_cents(procedure.ccam_total, procedure.over_fee);
    a.fees = add_cents(a.fees, fees);
    a.ccam = add_cents(a.ccam, procedure.ccam_total);
    a.net = add_cents(a.net, subtract_cents(fees, procedure.redevance));
    a.received = add_cents(a.received, procedure.received);
    a.outstanding = add_cents(a.outstanding, procedure.outstanding);
    if (content.post_op_outcome) {
      ++a.outcomes;
      if (*content.post_op_outcome == PostOpOutcome::complications) ++a.complications;
    }
    // Only the first finding of this rule is looked at, so a procedure adds at most one estimate.
    // Info severity is what marks the estimate as given; another severity counts in the base
    // alone.
    const auto estimate = std::find_if(
        procedure.findings.begin(), procedure.findings.end(),
        [](const ComplianceFinding& f) { return f.rule == ComplianceRule::writtenEstimate; });
    if (estimate != procedure.findings.end()) {
      ++a.estimates;
      if (estimate->severity == ComplianceSeverity::info) ++a.estimates_given;
    }
    // Counts procedures, not findings: one with three serious findings still adds 1.
    if (std::any_of(procedure.findings.begin(), procedure.findings.end(),
                    [](const ComplianceFinding& f) { return serious(f.severity); })) {
      ++a.to_check;
    }
  }
  return a;
}

// The rows of one category list, sorted, cut to `limit` rows (with an
// others row) unless every row is kept, and the unspecified row last.
std::vector<CategoryRow> category_rows(const Scoped& scoped, FilterDimension dimension,
                                       const CatalogIndex& catalogs, std::size_t limit,
                                       bool full_lists) {
  std::vector<CategoryRow> rows;
  // Maps a key to its index in rows. An index survives the reallocations of push_back, where a
  // pointer or iterator would not, but it means nothing once the rows are sorted.
  std::unordered_map<crypto::Uuid, std::size_t, IdHash> row_of;
  std::uint64_t unspecified = 0;
  for (const ScopedProcedure& procedure : scoped) {
    const std::vector<crypto::Uuid> keys =
        entry_dimension_keys(procedure.entry->content, dimension);
    // A procedure with several keys counts once under each, so the counts of the rows can add up
    // to more than the number of procedures.
    if (keys.empty()) ++unspecified;
    for (const crypto::Uuid& key : keys) {
      // rows.size() is read before the push below, so it is the index the new row will get. For a
      // key already present, try_emplace changes nothing and returns the old index.
      const auto [at, added] = row_of.try_emplace(key, rows.size());
      if (added) {
        // An item the catalogs cannot label keeps its row, with an empty label.
        rows.push_back(CategoryRow{CategoryKind::value, key,
                                   catalog_item_label(catalogs, key).value_or(std::string()), 0});
      }
      ++rows[at->second].count;
    }
  }
  // Sorting must come before the cut, since the cut folds whatever is at the tail. Rows that
  // compare equal stay in the order they were first met.
  std::stable_sort(rows.begin(), rows.end(), [](const CategoryRow& a, const CategoryRow& b) {
    return compare_labelled_counts(a.label, a.count, b.label, b.count);
  });
  // With a limit of 8 and 11 rows, the first 8 stay and the counts of the last 3 are summed into a
  // ninth. The sum is taken before resize destroys those rows.
  if (!full_lists && rows.size() > limit) {
    std::uint64_t others = 0;
    for (std::size_t i = limit; i < rows.size(); ++i) others += rows[i].count;
    rows.resize(limit);
    rows.push_back(CategoryRow{CategoryKind::others, {}, {}, others});
  }
  // Added after the sort and the cut, so it is neither ranked nor folded into others and may come
  // on top of the limit.
  if (unspecified > 0) rows.push_back(CategoryRow{CategoryKind::unspecified, {}, {}, unspecified});
  return rows;
}

// Averages the duration by surgery type. Procedures without a duration are left out, and one with
// several types adds its whole duration to each of them.
std::vector<DurationRow> duration_rows(const Scoped& scoped, const CatalogIndex& catalogs,
                                       bool full_lists) {
  struct Sum {
    crypto::Uuid id;
    std::uint64_t minutes = 0;
    std::uint64_t count = 0;
  };
  std::vector<Sum> sums;
  std::unordered_map<crypto::Uuid, std::size_t, IdHash> sum_of;
  for (const ScopedProcedure& procedure : scoped) {
    const EntryContent& content = procedure.entry->content;
    if (!content.duration) continue;
    for (const crypto::Uuid& type : entry_dimension_keys(content, FilterDimension::surgeryType)) {
      const auto [at, added] = sum_of.try_emplace(type, sums.size());
      if (added) sums.push_back(Sum{type});
      sums[at->second].minutes += *content.duration;
      ++sums[at->second].count;
    }
  }
  std::vector<DurationRow> rows;
  rows.reserve(sums.size());
  for (const Sum& sum : sums) {
    // Rounds half up, so 95 minutes over 2 procedures gives (95 + 1) / 2 = 48. The count is at
    // least 1, because a Sum is created only for a procedure that is then added to it.
    rows.push_back(DurationRow{sum.id, catalog_item_label(catalogs, sum.id).value_or(std::string()),
                               (sum.minutes + sum.count / 2) / sum.count, sum.count});
  }
  // The average takes the place of the count in the shared ordering, so rows are ranked by length
  // of time and not by number of procedures.
  std::stable_sort(rows.begin(), rows.end(), [](const DurationRow& a, const DurationRow& b) {
    return compare_labelled_counts(a.label, a.average_minutes, b.label, b.average_minutes);
  });
  // The tail is simply dropped; unlike the category lists, there is no others row.
  if (!full_lists && rows.size() > 8) rows.resize(8);
  return rows;
}

// Counts by value in a fixed list of rows: `rows` holds every value in the
// order shown, `value_of` gives a procedure's value (or none to skip it).
template <typename Row, typename Order, typename ValueOf>
std::vector<Row> fixed_shares(const Scoped& scoped, const Order& order, ValueOf value_of) {
  using Value = typename Order::value_type;
  // Starts with a zero for each value in the order, so a value that no procedure has still gets
  // its row.
  std::vector<std::uint64_t> counts(order.size(), 0);
  for (const ScopedProcedure& procedure : scoped) {
    // When Value is itself optional there are two levels: an empty outer one skips the procedure,
    // while an empty inner one is a value to count, matched by the nullopt in the order.
    const std::optional<Value> value = value_of(*procedure.entry);
    if (!value) continue;
    const auto at = std::find(order.begin(), order.end(), *value);
    // A value absent from the order is left out of the counts, so an enum that grows needs its new
    // value added to the array below.
    if (at != order.end()) ++counts[static_cast<std::size_t>(at - order.begin())];
  }
  std::vector<Row> rows;
  rows.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    rows.push_back(Row{order[i], saturated(counts[i])});
  return rows;
}

// The closing nullopt here and in the arrays below is the row for procedures where the value is
// not recorded.
constexpr std::array<std::optional<PostOpOutcome>, 3> kOutcomes{
    PostOpOutcome::uneventful, PostOpOutcome::complications, std::nullopt};
constexpr std::array<std::optional<Satisfaction>, 6> kSatisfactions{
    Satisfaction::veryDissatisfied, Satisfaction::dissatisfied,  Satisfaction::neutral,
    Satisfaction::satisfied,        Satisfaction::verySatisfied, std::nullopt};
constexpr std::array<FeeBracket, 6> kBrackets{FeeBracket::zero,        FeeBracket::under50,
                                              FeeBracket::from50To100, FeeBracket::from100To200,
                                              FeeBracket::from200,     FeeBracket::notRecorded};
constexpr std::array<PaymentStatus, 3> kPayments{PaymentStatus::unpaid, PaymentStatus::partial,
                                                 PaymentStatus::paid};
constexpr std::array<std::optional<Sex>, 3> kSexes{Sex::male, Sex::female, std::nullopt};
constexpr std::array<std::optional<AgeBand>, 6> kAgeBands{AgeBand::under18,    AgeBand::from18To39,
                                                          AgeBand::from40To59, AgeBand::from60To74,
                                                          AgeBand::from75,     std::nullopt};
constexpr std::array<std::optional<OverFeeReason>, 4> kReasons{
    OverFeeReason::patientRequirement, OverFeeReason::outsideCarePathway, OverFeeReason::freeFees,
    std::nullopt};
constexpr std::array<Beneficiary, 3> kBeneficiaries{Beneficiary::standard, Beneficiary::c2S,
                                                    Beneficiary::ame};

std::vector<AlertShare> alert_rows(const Scoped& scoped) {
  std::vector<AlertShare> rows;
  // Runs parallel to rows, index for index, and holds the 64-bit tallies until they are clamped.
  std::vector<std::uint64_t> counts;
  for (const ScopedProcedure& procedure : scoped) {
    std::vector<ComplianceRule> seen;
    for (const ComplianceFinding& finding : procedure.findings) {
      if (!serious(finding.severity)) continue;
      // A rule raised twice by the same procedure counts once, so a row's count is a number of
      // procedures.
      if (std::find(seen.begin(), seen.end(), finding.rule) != seen.end()) continue;
      seen.push_back(finding.rule);
      auto row = std::find_if(rows.begin(), rows.end(),
                              [&](const AlertShare& r) { return r.rule == finding.rule; });
      if (row == rows.end()) {
        rows.push_back(AlertShare{finding.rule, finding.severity, 0});
        counts.push_back(0);
        // push_back may have moved the rows, which invalidates the iterator, so it is taken again
        // from the end.
        row = rows.end() - 1;
      }
      ++counts[static_cast<std::size_t>(row - rows.begin())];
      // The row shows the highest severity met for its rule; this and the sort below rely on the
      // enum rising with gravity.
      row->severity = std::max(row->severity, finding.severity);
    }
  }
  // Must run before the sort, which reorders rows but not counts and would pair them wrongly.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].count = saturated(counts[i]);
  std::stable_sort(rows.begin(), rows.end(), [&](const AlertShare& a, const AlertShare& b) {
    if (a.severity != b.severity) return a.severity > b.severity;
    return a.count > b.count;
  });
  return rows;
}

struct BucketSums {
  std::int64_t procedures = 0;
  std::int64_t over_fees = 0;
  std::int64_t ccam = 0;
};

// Returns one sum per date, at the same index. The dates must be in ascending order for the binary
// search to work.
std::vector<BucketSums> bucket_sums(const Scoped& scoped, const std::vector<CalendarDate>& dates,
                                    Granularity granularity) {
  std::vector<BucketSums> sums(dates.size());
  for (const ScopedProcedure& procedure : scoped) {
    const CalendarDate start = bucket_start(procedure.entry->content.surgery_date, granularity);
    const auto at = std::lower_bound(dates.begin(), dates.end(), start);
    // A start that is not among the dates is skipped. The end test comes first because the end
    // iterator cannot be dereferenced.
    if (at == dates.end() || *at != start) continue;
    BucketSums& sum = sums[static_cast<std::size_t>(at - dates.begin())];
    ++sum.procedures;
    sum.over_fees = add_cents(sum.over_fees, procedure.over_fee);
    sum.ccam = add_cents(sum.ccam, procedure.ccam_total);
  }
  return sums;
}

template <typename Field>
std::optional<std::int64_t> previous_of(const std::optional<Activity>& previous, Field field) {
  if (!previous) return std::nullopt;
  return field(*previous);
}

}  // namespace

AnalyticsReport build_analytics_report(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs,
                                       const AnalyticsCriteria& criteria, const CalendarDate& today,
                                       const AnalyticsPricing& pricing) {
  AnalyticsReport report;
  report.period = criteria.range;
  report.comparison_period = comparison_range(criteria.range, criteria.comparison);
  // Taken from the report's own period and reused for the comparison, so that both series have
  // buckets of the same kind.
  report.granularity = granularity_of(criteria.range);
  const Scoped period = priced_procedures_in_scope(entries, criteria.range, criteria.filters,
                                                   pricing.pricing, pricing.redevance);
  // None means no comparison was asked for, while an empty list means one with no procedures: the
  // first gives no previous figures, the second gives previous totals of 0.
  std::optional<Scoped> comparison;
  if (report.comparison_period) {
    comparison = priced_procedures_in_scope(entries, *report.comparison_period, criteria.filters,
                                            pricing.pricing, pricing.redevance);
  }
  const Activity now = activity_of(period, today);
  std::optional<Activity> before;
  if (comparison) before = activity_of(*comparison, today);
  const auto previous = [&](auto field) { return previous_of(before, field); };

  report.procedures = kpi(now.procedures, previous([](const Activity& a) { return a.procedures; }));
  report.over_fees =
      kpi(now.over_fee_sum, previous([](const Activity& a) { return a.over_fee_sum; }));
  report.average_over_fee = {now.average_over_fee(),
                             before ? before->average_over_fee() : std::nullopt};
  // The subtraction is unsigned and cannot wrap, since activity_of raises completed only where it
  // has raised due.
  report.follow_up = {saturated(now.due), saturated(now.completed),
                      saturated(now.due - now.completed), ratio(now.completed, now.due),
                      before ? ratio(before->completed, before->due) : std::nullopt};
  report.theatre_time =
      kpi(now.duration_sum, previous([](const Activity& a) { return a.duration_sum; }));
  report.average_duration = {now.average_duration(),
                             before ? before->average_duration() : std::nullopt};

  const bool full = criteria.full_lists;
  report.surgery_types = category_rows(period, FilterDimension::surgeryType, catalogs, 8, full);
  report.pathologies = category_rows(period, FilterDimension::pathology, catalogs, 8, full);
  report.laboratories = category_rows(period, FilterDimension::laboratory, catalogs, 6, full);
  report.tags = category_rows(period, FilterDimension::tag, catalogs, 8, full);
  report.acts = category_rows(period, FilterDimension::act, catalogs, 8, full);
  report.durations = duration_rows(period, catalogs, full);

  // The outer optional is always filled, so an unrecorded outcome reaches the nullopt row instead
  // of being skipped. Satisfaction, sex and age band below work the same way.
  report.outcomes = fixed_shares<OutcomeShare>(period, kOutcomes, [](const ProcedureEntry& e) {
    return std::optional<std::optional<PostOpOutcome>>(e.content.post_op_outcome);
  });
  report.satisfactions =
      fixed_shares<SatisfactionShare>(period, kSatisfactions, [](const ProcedureEntry& e) {
        return std::optional<std::optional<Satisfaction>>(e.content.satisfaction);
      });
  report.fee_brackets = fixed_shares<BracketShare>(period, kBrackets, [](const ProcedureEntry& e) {
    return std::optional<FeeBracket>(entry_fee_bracket(e.content));
  });

  FinanceSummary& finance = report.finance;
  finance.profile_set = pricing.profile_set;
  finance.fees = kpi(now.fees, previous([](const Activity& a) { return a.fees; }));
  finance.ccam_amount = kpi(now.ccam, previous([](const Activity& a) { return a.ccam; }));
  finance.net_fees = kpi(now.net, previous([](const Activity& a) { return a.net; }));
  finance.received = kpi(now.received, previous([](const Activity& a) { return a.received; }));
  finance.outstanding =
      kpi(now.outstanding, previous([](const Activity& a) { return a.outstanding; }));
  std::uint64_t to_collect = 0;
  std::uint64_t unpriced = 0;
  // Indexed by the numeric value of PaymentStatus, so its size and kPayments must follow the enum
  // if that changes.
  std::array<std::uint64_t, 3> payments{};
  for (const ScopedProcedure& procedure : period) {
    if (procedure.outstanding > 0) ++to_collect;
    if (procedure.unpriced) ++unpriced;
    ++payments[static_cast<std::size_t>(procedure.payment)];
  }
  finance.to_collect = saturated(to_collect);
  finance.unpriced = saturated(unpriced);
  for (PaymentStatus status : kPayments) {
    finance.payments.push_back(
        PaymentShare{status, saturated(payments[static_cast<std::size_t>(status)])});
  }

  report.patients.average_age = {now.average_age(), before ? before->average_age() : std::nullopt};
  report.patients.sexes = fixed_shares<SexShare>(period, kSexes, [](const ProcedureEntry& e) {
    return std::optional<std::optional<Sex>>(e.content.sex);
  });
  report.patients.age_bands =
      fixed_shares<AgeBandShare>(period, kAgeBands, [](const ProcedureEntry& e) {
        return std::optional<std::optional<AgeBand>>(entry_age_band(e.content));
      });

  QualitySummary& quality = report.quality;
  // The rate is over recorded outcomes, not all procedures: 2 complications among 40 recorded
  // outcomes give 0.05, even if the period has 50 procedures.
  quality.complications = {saturated(now.outcomes), saturated(now.complications),
                           ratio(now.complications, now.outcomes),
                           before ? ratio(before->complications, before->outcomes) : std::nullopt};
  quality.estimates = {saturated(now.estimates), saturated(now.estimates_given),
                       ratio(now.estimates_given, now.estimates),
                       before ? ratio(before->estimates_given, before->estimates) : std::nullopt};
  quality.to_check = kpi(now.to_check, previous([](const Activity& a) { return a.to_check; }));
  quality.alerts = alert_rows(period);
  quality.reasons = fixed_shares<ReasonShare>(period, kReasons, [](const ProcedureEntry& e) {
    using Reason = std::optional<std::optional<OverFeeReason>>;
    // The empty outer optional leaves out procedures without a positive over-fee. One that has an
    // over-fee but no reason is still counted, in the nullopt row.
    if (!e.content.over_fee || *e.content.over_fee <= 0) return Reason();
    return Reason(e.content.over_fee_reason);
  });
  quality.beneficiaries = fixed_shares<BeneficiaryShare>(
      period, kBeneficiaries,
      [](const ProcedureEntry& e) { return std::optional<Beneficiary>(e.content.beneficiary); });

  const std::vector<CalendarDate> dates = bucket_dates(criteria.range, report.granularity);
  const std::vector<BucketSums> sums = bucket_sums(period, dates, report.granularity);
  std::vector<BucketSums> previous_sums;
  if (comparison) {
    const std::vector<CalendarDate> previous_dates =
        bucket_dates(*report.comparison_period, report.granularity);
    previous_sums = bucket_sums(*comparison, previous_dates, report.granularity);
  }
  report.series.reserve(dates.size());
  // Periods are matched by position, not by date: the first bucket of one is set against the first
  // of the other.
  for (std::size_t i = 0; i < dates.size(); ++i) {
    SeriesPoint point{dates[i],     sums[i].procedures, sums[i].over_fees, sums[i].ccam,
                      std::nullopt, std::nullopt,       std::nullopt};
    if (comparison) {
      // A comparison with fewer buckets is filled with zeros: with 31 against 28, the last 3
      // points get 0. Without a comparison the previous fields stay empty instead.
      const BucketSums other = i < previous_sums.size() ? previous_sums[i] : BucketSums{};
      point.previous_procedures = other.procedures;
      point.previous_over_fees = other.over_fees;
      point.previous_ccam_amount = other.ccam;
    }
    report.series.push_back(point);
  }
  return report;
}

}  // namespace tavrel::core::procedure_log
