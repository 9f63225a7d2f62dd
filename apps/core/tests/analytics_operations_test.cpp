// The analytics operation through the bridge's dispatch on a real vault:
// the first quarter of 2025 with each comparison and with two filters,
// decoded from the replies and compared with figures worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reporting_fixture.h"

namespace tavrel::core::testing {
namespace {

using procedure_log::Comparison;
using procedure_log::FilterDimension;
using procedure_log::PaymentKind;
using procedure_log::testing::id;
using procedure_log::testing::item;
using procedure_log::testing::payment;
using procedure_log::testing::ymd;

// Reads a reply in wire order; a short reply fails the test.
class Wire {
 public:
  explicit Wire(Message bytes) : bytes_(std::move(bytes)) {}
  template <typename T>
  T get() {
    T value{};
    if (at_ + sizeof(T) > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  bool flag() { return get<std::uint8_t>() == 1; }
  std::string text() {
    const auto length = get<std::uint32_t>();
    std::string out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return out;
  }
  template <typename F>
  auto optional(F read) -> std::optional<decltype(read())> {
    if (!flag()) return std::nullopt;
    return read();
  }
  template <typename F>
  auto list(F read) -> std::vector<decltype(read())> {
    std::vector<decltype(read())> out(get<std::uint32_t>());
    for (auto& value : out) value = read();
    return out;
  }
  template <typename E>
  E enumeration() {
    return static_cast<E>(get<std::uint32_t>());
  }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  Message bytes_;
  std::size_t at_ = 0;
};

core::CalendarDate date_of(Wire& w) {
  const auto y = w.get<std::int32_t>();
  const auto m = w.get<std::uint32_t>();
  return {y, m, w.get<std::uint32_t>()};
}
core::DateRange range_of(Wire& w) {
  const core::CalendarDate start = date_of(w);
  return {start, date_of(w)};
}
procedure_log::Kpi kpi_of(Wire& w) {
  procedure_log::Kpi k;
  k.value = w.get<std::int64_t>();
  k.previous = w.optional([&] { return w.get<std::int64_t>(); });
  k.change = w.optional([&] { return w.get<double>(); });
  return k;
}
procedure_log::AverageKpi average_of(Wire& w) {
  procedure_log::AverageKpi k;
  k.value = w.optional([&] { return w.get<std::int64_t>(); });
  k.previous = w.optional([&] { return w.get<std::int64_t>(); });
  return k;
}
procedure_log::RateKpi rate_of(Wire& w) {
  procedure_log::RateKpi k;
  k.denominator = w.get<std::uint32_t>();
  k.numerator = w.get<std::uint32_t>();
  k.rate = w.optional([&] { return w.get<double>(); });
  k.previous_rate = w.optional([&] { return w.get<double>(); });
  return k;
}
template <typename E>
std::vector<std::pair<std::optional<E>, std::uint32_t>> optional_shares(Wire& w) {
  return w.list([&] {
    std::optional<E> value = w.optional([&] { return w.enumeration<E>(); });
    return std::pair(value, w.get<std::uint32_t>());
  });
}
template <typename E>
std::vector<std::pair<E, std::uint32_t>> shares(Wire& w) {
  return w.list([&] {
    const E value = w.enumeration<E>();
    return std::pair(value, w.get<std::uint32_t>());
  });
}

// The report, each part as the bridge types hold it.
struct Decoded {
  core::DateRange period;
  std::optional<core::DateRange> comparison_period;
  procedure_log::Granularity granularity{};
  procedure_log::Kpi procedures, over_fees;
  procedure_log::AverageKpi average_over_fee;
  procedure_log::FollowUpKpi follow_up;
  procedure_log::Kpi theatre_time;
  procedure_log::AverageKpi average_duration;
  std::vector<bridge::CategoryShare> surgery_types, pathologies, laboratories, tags, acts;
  std::vector<bridge::DurationShare> durations;
  std::vector<std::pair<std::optional<procedure_log::PostOpOutcome>, std::uint32_t>> outcomes;
  std::vector<std::pair<std::optional<procedure_log::Satisfaction>, std::uint32_t>> satisfactions;
  std::vector<std::pair<procedure_log::FeeBracket, std::uint32_t>> fee_brackets;
  bool profile_set = false;
  procedure_log::Kpi fees, ccam, net, received, outstanding;
  std::uint32_t to_collect = 0, unpriced = 0;
  std::vector<std::pair<procedure_log::PaymentStatus, std::uint32_t>> payments;
  procedure_log::AverageKpi average_age;
  std::vector<std::pair<std::optional<procedure_log::Sex>, std::uint32_t>> sexes;
  std::vector<std::pair<std::optional<procedure_log::AgeBand>, std::uint32_t>> age_bands;
  procedure_log::RateKpi complications, estimates;
  procedure_log::Kpi to_check;
  std::vector<procedure_log::AlertShare> alerts;
  std::vector<std::pair<std::optional<procedure_log::OverFeeReason>, std::uint32_t>> reasons;
  std::vector<std::pair<procedure_log::Beneficiary, std::uint32_t>> beneficiaries;
  std::vector<bridge::SeriesPoint> series;
};

Decoded decode(const std::optional<Message>& reply) {
  Decoded d;
  if (reply_code(reply) != -1) {
    ADD_FAILURE() << "reply code " << reply_code(reply);
    return d;
  }
  Wire w(*reply);
  w.get<std::uint8_t>();
  d.period = range_of(w);
  d.comparison_period = w.optional([&] { return range_of(w); });
  d.granularity = w.enumeration<procedure_log::Granularity>();
  d.procedures = kpi_of(w);
  d.over_fees = kpi_of(w);
  d.average_over_fee = average_of(w);
  d.follow_up.due = w.get<std::uint32_t>();
  d.follow_up.completed = w.get<std::uint32_t>();
  d.follow_up.missing = w.get<std::uint32_t>();
  d.follow_up.rate = w.optional([&] { return w.get<double>(); });
  d.follow_up.previous_rate = w.optional([&] { return w.get<double>(); });
  d.theatre_time = kpi_of(w);
  d.average_duration = average_of(w);
  const auto categories = [&] {
    return w.list([&] {
      bridge::CategoryShare share;
      share.kind = w.enumeration<procedure_log::CategoryKind>();
      share.id = w.optional([&] { return w.text(); });
      share.label = w.optional([&] { return w.text(); });
      share.count = w.get<std::uint32_t>();
      return share;
    });
  };
  d.surgery_types = categories();
  d.pathologies = categories();
  d.laboratories = categories();
  d.tags = categories();
  d.acts = categories();
  d.durations = w.list([&] {
    bridge::DurationShare share;
    share.id = w.text();
    share.label = w.text();
    share.average_minutes = w.get<std::uint32_t>();
    share.count = w.get<std::uint32_t>();
    return share;
  });
  d.outcomes = optional_shares<procedure_log::PostOpOutcome>(w);
  d.satisfactions = optional_shares<procedure_log::Satisfaction>(w);
  d.fee_brackets = shares<procedure_log::FeeBracket>(w);
  d.profile_set = w.flag();
  d.fees = kpi_of(w);
  d.ccam = kpi_of(w);
  d.net = kpi_of(w);
  d.received = kpi_of(w);
  d.outstanding = kpi_of(w);
  d.to_collect = w.get<std::uint32_t>();
  d.unpriced = w.get<std::uint32_t>();
  d.payments = shares<procedure_log::PaymentStatus>(w);
  d.average_age = average_of(w);
  d.sexes = optional_shares<procedure_log::Sex>(w);
  d.age_bands = optional_shares<procedure_log::AgeBand>(w);
  d.complications = rate_of(w);
  d.estimates = rate_of(w);
  d.to_check = kpi_of(w);
  d.alerts = w.list([&] {
    procedure_log::AlertShare share;
    share.rule = w.enumeration<procedure_log::ComplianceRule>();
    share.severity = w.enumeration<procedure_log::ComplianceSeverity>();
    share.count = w.get<std::uint32_t>();
    return share;
  });
  d.reasons = optional_shares<procedure_log::OverFeeReason>(w);
  d.beneficiaries = shares<procedure_log::Beneficiary>(w);
  d.series = w.list([&] {
    bridge::SeriesPoint point;
    point.start = date_of(w);
    point.procedures = w.get<std::int64_t>();
    point.over_fees = w.get<std::int64_t>();
    point.ccam_amount = w.get<std::int64_t>();
    point.previous_procedures = w.optional([&] { return w.get<std::int64_t>(); });
    point.previous_over_fees = w.optional([&] { return w.get<std::int64_t>(); });
    point.previous_ccam_amount = w.optional([&] { return w.get<std::int64_t>(); });
    return point;
  });
  EXPECT_TRUE(w.at_end());
  return d;
}

const crypto::Uuid kHernia = id(10, 0x31);
const crypto::Uuid kHip = id(11, 0x31);
const crypto::Uuid kRemovedType = id(12, 0x31);
const crypto::Uuid kLab = id(13, 0x31);
const crypto::Uuid kPathology = id(14, 0x31);

std::vector<procedure_log::CatalogEntry> catalog_items() {
  using procedure_log::CatalogKind;
  std::vector<procedure_log::CatalogEntry> items = reporting_acts();
  items.push_back(item(kHernia, CatalogKind::surgeryType, "Hernie"));
  items.push_back(item(kHip, CatalogKind::surgeryType, "Hanche"));
  items.push_back(item(kLab, CatalogKind::laboratory, "Labo"));
  items.push_back(item(kPathology, CatalogKind::pathology, "Arthrose"));
  return items;
}

std::vector<ProcedureEntry> quarter_log() {
  using namespace procedure_log;
  std::vector<ProcedureEntry> log;
  // 1: the first day. Act A 100.00, over-fee 49.99, hernia on both sides,
  // 30 minutes, a woman of 45, uneventful, satisfied; 50.00 received.
  log.push_back(stored(1, ymd(2025, 1, 1)));
  EntryContent* c = &log.back().content;
  c->acts = {act(kActA)};
  c->over_fee = 4999;
  c->surgery_types = {{kHernia, LimbSide::left}, {kHernia, LimbSide::right}};
  c->pathologies = {kPathology};
  c->laboratory = kLab;
  c->duration = 30;
  c->sex = Sex::female;
  c->birth_date = ymd(1979, 6, 1);
  c->post_op_outcome = PostOpOutcome::uneventful;
  c->satisfaction = Satisfaction::satisfied;
  c->payments = {payment(5000, PaymentKind::ccam, 1, ymd(2025, 1, 1))};
  // 2: the last day. Act B 50.00, over-fee 70.00 without estimate in an
  // emergency, hip, 45 minutes, a boy of 14 with complications; settled.
  log.push_back(stored(2, ymd(2025, 3, 31)));
  c = &log.back().content;
  c->acts = {act(kActB)};
  c->over_fee = 7000;
  c->emergency = true;
  c->surgery_types = {{kHip, std::nullopt}};
  c->duration = 45;
  c->sex = Sex::male;
  c->birth_date = ymd(2010, 6, 1);
  c->post_op_outcome = PostOpOutcome::complications;
  c->settled = true;
  // 3: an act absent from the nomenclature (unpriced), C2S without reason,
  // over-fee 50.00, 20.00 received; a type removed from the catalogs.
  log.push_back(stored(3, ymd(2025, 2, 14)));
  c = &log.back().content;
  c->acts = {act(kActAbsent)};
  c->beneficiary = Beneficiary::c2S;
  c->over_fee = 5000;
  c->surgery_types = {{kRemovedType, std::nullopt}};
  c->payments = {payment(2000, std::nullopt, 3, ymd(2025, 2, 14))};
  // 4: the adults-only act for a child of 9 (a coding problem, still
  // priced 40.00), over-fee 0, hernia, notes only.
  log.push_back(stored(4, ymd(2025, 2, 20)));
  c = &log.back().content;
  c->acts = {act(kActAdults)};
  c->over_fee = 0;
  c->surgery_types = {{kHernia, std::nullopt}};
  c->birth_date = ymd(2015, 3, 1);
  c->follow_up_notes = "RAS";
  // 5: deleted.
  log.push_back(stored(5, ymd(2025, 3, 15)));
  log.back().content.acts = {act(kActA)};
  log.back().deleted_at = UtcTime{std::chrono::hours{1}};
  // Either side of the quarter, and the comparison periods.
  log.push_back(stored(6, ymd(2024, 12, 31)));  // previous period
  c = &log.back().content;
  c->acts = {act(kActA)};
  c->over_fee = 7000;
  c->estimate_given = true;
  log.push_back(stored(7, ymd(2025, 4, 1)));
  log.back().content.acts = {act(kActB)};
  log.push_back(stored(8, ymd(2024, 2, 29)));  // previous year
  log.back().content.acts = {act(kActB)};
  log.back().content.over_fee = 1000;
  return log;
}

class AnalyticsOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_reporting_log(quarter_log(), catalog_items(), true, [] {});
  }

  static Decoded analytics(Comparison comparison,
                           std::vector<procedure_log::CrossFilter> filters = {}) {
    const bridge::AnalyticsRequest request{
        {day(2025, 1, 1), day(2025, 3, 31)}, comparison, std::move(filters)};
    return decode(report_call(
        5, written([&](bridge::ReplyWriter& w) { bridge::encode_analytics_request(w, request); })));
  }
};

TEST_F(AnalyticsOperations, FirstQuarterWithoutComparison) {
  const Decoded d = analytics(Comparison::none);
  EXPECT_EQ(d.period, (core::DateRange{day(2025, 1, 1), day(2025, 3, 31)}));
  EXPECT_EQ(d.comparison_period, std::nullopt);
  // Span 89 days: by week, 14 Mondays from 2024-12-30.
  EXPECT_EQ(d.granularity, procedure_log::Granularity::week);
  ASSERT_EQ(d.series.size(), 14u);
  EXPECT_EQ(d.series[0], (bridge::SeriesPoint{day(2024, 12, 30), 1, 4999, 10000, {}, {}, {}}));
  EXPECT_EQ(d.series[13], (bridge::SeriesPoint{day(2025, 3, 31), 1, 7000, 5000, {}, {}, {}}));
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{4, {}, {}}));
  // 4999 + 7000 + 5000 + 0 over four recorded over-fees.
  EXPECT_EQ(d.over_fees.value, 16999);
  EXPECT_EQ(d.average_over_fee, (procedure_log::AverageKpi{4249, {}}));
  // All four are 60 days old by 2026-12-15; 1, 2 and 4 are documented.
  EXPECT_EQ(d.follow_up, (procedure_log::FollowUpKpi{4, 3, 1, 0.75, {}}));
  EXPECT_EQ(d.theatre_time.value, 75);
  EXPECT_EQ(d.average_duration.value, 38);
  // Hernia twice (1 counts once), hip, and the removed type with an empty
  // label: equal counts by label, the empty one first.
  EXPECT_EQ(d.surgery_types,
            (std::vector<bridge::CategoryShare>{
                {procedure_log::CategoryKind::value, kHernia.to_string(), "Hernie", 2},
                {procedure_log::CategoryKind::value, kRemovedType.to_string(), "", 1},
                {procedure_log::CategoryKind::value, kHip.to_string(), "Hanche", 1}}));
  EXPECT_EQ(d.laboratories, (std::vector<bridge::CategoryShare>{
                                {procedure_log::CategoryKind::value, kLab.to_string(), "Labo", 1},
                                {procedure_log::CategoryKind::unspecified, {}, {}, 3}}));
  EXPECT_EQ(d.durations,
            (std::vector<bridge::DurationShare>{{kHip.to_string(), "Hanche", 45, 1},
                                                {kHernia.to_string(), "Hernie", 30, 1}}));
  ASSERT_EQ(d.fee_brackets.size(), 6u);
  EXPECT_EQ(d.fee_brackets[0].second, 1u);  // zero
  EXPECT_EQ(d.fee_brackets[1].second, 1u);  // under 50
  EXPECT_EQ(d.fee_brackets[2].second, 2u);  // 50 to 100
  EXPECT_TRUE(d.profile_set);
  // CCAM 100.00 + 50.00 + 0 (unpriced) + 40.00; redevance 10 % of each but
  // 2's, operated after the change: 10.00 + 6.25 + 0 + 4.00.
  EXPECT_EQ(d.ccam.value, 19000);
  EXPECT_EQ(d.fees.value, 19000 + 16999);
  EXPECT_EQ(d.net.value, 19000 + 16999 - 2025);
  EXPECT_EQ(d.received.value, 7000);
  // 1: 149.99 − 50.00; 2 settled; 3 unpriced; 4: 40.00.
  EXPECT_EQ(d.outstanding.value, 9999 + 4000);
  EXPECT_EQ(d.to_collect, 2u);
  EXPECT_EQ(d.unpriced, 1u);
  EXPECT_EQ(d.payments, (decltype(d.payments){{procedure_log::PaymentStatus::unpaid, 1},
                                              {procedure_log::PaymentStatus::partial, 2},
                                              {procedure_log::PaymentStatus::paid, 1}}));
  // Ages 45, 14 and 9: 22.67 → 23.
  EXPECT_EQ(d.average_age.value, 23);
  EXPECT_EQ(d.complications, (procedure_log::RateKpi{2, 1, 0.5, {}}));
  // Only 2 carries a written estimate (70.00), not given.
  EXPECT_EQ(d.estimates, (procedure_log::RateKpi{1, 0, 0.0, {}}));
  EXPECT_EQ(d.to_check.value, 2);
  EXPECT_EQ(d.alerts, (std::vector<procedure_log::AlertShare>{
                          {procedure_log::ComplianceRule::overFeeInEmergency,
                           procedure_log::ComplianceSeverity::danger, 1},
                          {procedure_log::ComplianceRule::overFeeOnC2S,
                           procedure_log::ComplianceSeverity::danger, 1},
                          {procedure_log::ComplianceRule::writtenEstimate,
                           procedure_log::ComplianceSeverity::warning, 1}}));
  // Over-fees above 0 without a reason: 1, 2 and 3.
  ASSERT_EQ(d.reasons.size(), 4u);
  EXPECT_EQ(d.reasons.back().second, 3u);
  ASSERT_EQ(d.beneficiaries.size(), 3u);
  EXPECT_EQ(d.beneficiaries[1].second, 1u);
}

TEST_F(AnalyticsOperations, EachComparison) {
  const Decoded previous = analytics(Comparison::previousPeriod);
  EXPECT_EQ(previous.comparison_period, (core::DateRange{day(2024, 10, 1), day(2024, 12, 31)}));
  // 6 alone: 4 against 1.
  EXPECT_EQ(previous.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(previous.over_fees, (procedure_log::Kpi{16999, 7000, (16999.0 - 7000) / 7000}));
  EXPECT_EQ(previous.estimates.previous_rate, 1.0);
  EXPECT_EQ(previous.average_duration, (procedure_log::AverageKpi{38, {}}));
  // The comparison's one procedure falls in its last weekly bucket.
  ASSERT_EQ(previous.series.size(), 14u);
  EXPECT_EQ(previous.series[13].previous_procedures, 1);
  EXPECT_EQ(previous.series[0].previous_procedures, 0);

  const Decoded year = analytics(Comparison::previousYear);
  EXPECT_EQ(year.comparison_period, (core::DateRange{day(2024, 1, 1), day(2024, 3, 31)}));
  EXPECT_EQ(year.procedures, (procedure_log::Kpi{4, 1, 3.0}));
  EXPECT_EQ(year.ccam, (procedure_log::Kpi{19000, 5000, (19000.0 - 5000) / 5000}));
  EXPECT_EQ(year.follow_up.previous_rate, 0.0);
}

TEST_F(AnalyticsOperations, TwoFiltersTogether) {
  procedure_log::CrossFilter hernia{
      FilterDimension::surgeryType, kHernia.to_string(), "Hernie", {}, {}, {}, {}, {}, {}};
  procedure_log::CrossFilter partial{
      FilterDimension::payment, {}, {}, {}, {}, {}, {}, {}, procedure_log::PaymentStatus::partial};
  // Hernia: 1 and 4; partly paid among them: 1 only.
  const Decoded d = analytics(Comparison::previousYear, {hernia, partial});
  EXPECT_EQ(d.procedures, (procedure_log::Kpi{1, 0, {}}));
  EXPECT_EQ(d.ccam.value, 10000);
  EXPECT_EQ(d.received.value, 5000);
  // An empty laboratory filter keeps the procedures without one: 2, 3, 4.
  procedure_log::CrossFilter no_lab{FilterDimension::laboratory, "", {}, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(analytics(Comparison::none, {no_lab}).procedures.value, 3);
}

}  // namespace
}  // namespace tavrel::core::testing
