// The analytics report of one period as the core builds it: activity,
// finance and quality figures, each with the comparison period's figure
// when one is asked, the category and share lists of the period and the
// time series. The figure records are those the bridge carries; the report
// itself keeps dates and catalog ids in the core's own types. Plain value
// types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// A figure with the comparison period's figure and the relative change
// (value − previous) / previous, present when previous is present and not 0.
struct Kpi {
  std::int64_t value = 0;
  std::optional<std::int64_t> previous;
  std::optional<double> change;

  friend bool operator==(const Kpi&, const Kpi&) = default;
};

// An average; absent when nothing was averaged.
struct AverageKpi {
  std::optional<std::int64_t> value;
  std::optional<std::int64_t> previous;

  friend bool operator==(const AverageKpi&, const AverageKpi&) = default;
};

// numerator / denominator, present when the denominator is above 0.
struct RateKpi {
  std::uint32_t denominator = 0;
  std::uint32_t numerator = 0;
  std::optional<double> rate;
  std::optional<double> previous_rate;

  friend bool operator==(const RateKpi&, const RateKpi&) = default;
};

// Procedures operated 60 days or more before today (due) and those of them
// whose follow-up is documented (completed).
struct FollowUpKpi {
  std::uint32_t due = 0;
  std::uint32_t completed = 0;
  std::uint32_t missing = 0;
  std::optional<double> rate;
  std::optional<double> previous_rate;

  friend bool operator==(const FollowUpKpi&, const FollowUpKpi&) = default;
};

enum class CategoryKind : std::uint8_t { value = 0, unspecified = 1, others = 2 };

// One row of a category list: a catalog item with its display label (empty
// when the item no longer exists), or the others or unspecified row.
struct CategoryRow {
  CategoryKind kind = CategoryKind::value;
  crypto::Uuid id;
  std::string label;
  std::uint64_t count = 0;

  friend bool operator==(const CategoryRow&, const CategoryRow&) = default;
};

struct DurationRow {
  crypto::Uuid id;
  std::string label;
  std::uint64_t average_minutes = 0;
  std::uint64_t count = 0;

  friend bool operator==(const DurationRow&, const DurationRow&) = default;
};

// Share rows: one value (absent: not recorded) and its count.
struct OutcomeShare {
  std::optional<PostOpOutcome> outcome;
  std::uint32_t count = 0;
  friend bool operator==(const OutcomeShare&, const OutcomeShare&) = default;
};
struct SatisfactionShare {
  std::optional<Satisfaction> satisfaction;
  std::uint32_t count = 0;
  friend bool operator==(const SatisfactionShare&, const SatisfactionShare&) = default;
};
struct SexShare {
  std::optional<Sex> sex;
  std::uint32_t count = 0;
  friend bool operator==(const SexShare&, const SexShare&) = default;
};
struct AgeBandShare {
  std::optional<AgeBand> age_band;
  std::uint32_t count = 0;
  friend bool operator==(const AgeBandShare&, const AgeBandShare&) = default;
};
struct ReasonShare {
  std::optional<OverFeeReason> reason;
  std::uint32_t count = 0;
  friend bool operator==(const ReasonShare&, const ReasonShare&) = default;
};
struct BracketShare {
  FeeBracket fee_bracket = FeeBracket::zero;
  std::uint32_t count = 0;
  friend bool operator==(const BracketShare&, const BracketShare&) = default;
};
struct PaymentShare {
  PaymentStatus payment_status = PaymentStatus::unpaid;
  std::uint32_t count = 0;
  friend bool operator==(const PaymentShare&, const PaymentShare&) = default;
};
struct BeneficiaryShare {
  Beneficiary beneficiary = Beneficiary::standard;
  std::uint32_t count = 0;
  friend bool operator==(const BeneficiaryShare&, const BeneficiaryShare&) = default;
};
struct AlertShare {
  ComplianceRule rule = ComplianceRule::overFeeOnC2S;
  ComplianceSeverity severity = ComplianceSeverity::info;
  std::uint32_t count = 0;
  friend bool operator==(const AlertShare&, const AlertShare&) = default;
};

struct FinanceSummary {
  // A billing profile is set; without one the money figures mean nothing.
  bool profile_set = false;
  // CCAM totals and over-fees.
  Kpi fees;
  Kpi ccam_amount;
  // Fees less the redevance.
  Kpi net_fees;
  Kpi received;
  Kpi outstanding;
  // Procedures with an outstanding balance above 0.
  std::uint32_t to_collect = 0;
  std::uint32_t unpriced = 0;
  std::vector<PaymentShare> payments;

  friend bool operator==(const FinanceSummary&, const FinanceSummary&) = default;
};

struct PatientSummary {
  AverageKpi average_age;
  std::vector<SexShare> sexes;
  std::vector<AgeBandShare> age_bands;

  friend bool operator==(const PatientSummary&, const PatientSummary&) = default;
};

struct QualitySummary {
  RateKpi complications;
  RateKpi estimates;
  Kpi to_check;
  std::vector<AlertShare> alerts;
  std::vector<ReasonShare> reasons;
  std::vector<BeneficiaryShare> beneficiaries;

  friend bool operator==(const QualitySummary&, const QualitySummary&) = default;
};

struct SeriesPoint {
  CalendarDate start = kEpochDate;
  std::int64_t procedures = 0;
  std::int64_t over_fees = 0;
  std::int64_t ccam_amount = 0;
  // The same sums of the comparison bucket at the same position.
  std::optional<std::int64_t> previous_procedures;
  std::optional<std::int64_t> previous_over_fees;
  std::optional<std::int64_t> previous_ccam_amount;

  friend bool operator==(const SeriesPoint&, const SeriesPoint&) = default;
};

struct AnalyticsReport {
  DayRange period;
  std::optional<DayRange> comparison_period;
  Granularity granularity = Granularity::day;
  Kpi procedures;
  Kpi over_fees;
  AverageKpi average_over_fee;
  FollowUpKpi follow_up;
  Kpi theatre_time;
  AverageKpi average_duration;
  std::vector<CategoryRow> surgery_types;
  std::vector<CategoryRow> pathologies;
  std::vector<CategoryRow> laboratories;
  std::vector<CategoryRow> tags;
  std::vector<CategoryRow> acts;
  std::vector<DurationRow> durations;
  std::vector<OutcomeShare> outcomes;
  std::vector<SatisfactionShare> satisfactions;
  std::vector<BracketShare> fee_brackets;
  FinanceSummary finance;
  PatientSummary patients;
  QualitySummary quality;
  std::vector<SeriesPoint> series;

  friend bool operator==(const AnalyticsReport&, const AnalyticsReport&) = default;
};

}  // namespace tavrel::core::procedure_log
