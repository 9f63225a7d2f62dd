/*
 * Sends an analytics request for January to March 2025 through operation 5 and turns the reply
 * bytes into a Decoded whose members tests can check one by one. A Wire holds the bytes and a
 * single moving offset, which the small reader functions and share templates advance. The decoder
 * calls them in wire order, and nothing in the bytes names a field, so a missing, extra or swapped
 * read shifts or mixes up what follows. A refused or short reply, or one with bytes left over, is
 * recorded as a test failure without stopping the test.
 */
#pragma once

// The analytics tests' log and reader: the first quarter of 2025 with
// procedures either side of it and in both comparison periods, the
// catalogs it names, and the analytics reply decoded in wire order into
// the bridge's types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reporting_fixture.h"

namespace tavrel::core::testing {
namespace analytics_fixture {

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
    // On a short reply the value stays zero and the offset does not move. ADD_FAILURE is used
    // because the ASSERT macros cannot return from a function that yields a value.
    if (at_ + sizeof(T) > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return value;
    }
    // Copying the bytes avoids a misaligned read, since fields are packed without padding; the
    // number is taken in the host's byte order.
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
    // An absent value is its marker byte alone, so read must not run: an absent 64-bit amount
    // takes 1 byte, a present one 9.
    if (!flag()) return std::nullopt;
    return read();
  }
  template <typename F>
  auto list(F read) -> std::vector<decltype(read())> {
    std::vector<decltype(read())> out(get<std::uint32_t>());
    // Elements are read front to back because each call to read moves the shared offset.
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

inline core::CalendarDate date_of(Wire& w) {
  const auto y = w.get<std::int32_t>();
  const auto m = w.get<std::uint32_t>();
  return {y, m, w.get<std::uint32_t>()};
}
inline core::DateRange range_of(Wire& w) {
  const core::CalendarDate start = date_of(w);
  return {start, date_of(w)};
}
// The previous value and the change carry separate markers, so a Kpi takes from 10 bytes with
// neither to 26 with both.
inline procedure_log::Kpi kpi_of(Wire& w) {
  procedure_log::Kpi k;
  k.value = w.get<std::int64_t>();
  k.previous = w.optional([&] { return w.get<std::int64_t>(); });
  k.change = w.optional([&] { return w.get<double>(); });
  return k;
}
// Unlike in a Kpi, the value itself may be absent here, so it has a marker too.
inline procedure_log::AverageKpi average_of(Wire& w) {
  procedure_log::AverageKpi k;
  k.value = w.optional([&] { return w.get<std::int64_t>(); });
  k.previous = w.optional([&] { return w.get<std::int64_t>(); });
  return k;
}
inline procedure_log::RateKpi rate_of(Wire& w) {
  procedure_log::RateKpi k;
  // The denominator comes first on the wire. Both counts have the same type, so swapping the two
  // reads would compile and give wrong figures.
  k.denominator = w.get<std::uint32_t>();
  k.numerator = w.get<std::uint32_t>();
  k.rate = w.optional([&] { return w.get<double>(); });
  k.previous_rate = w.optional([&] { return w.get<double>(); });
  return k;
}
template <typename E>
std::vector<std::pair<std::optional<E>, std::uint32_t>> optional_shares(Wire& w) {
  return w.list([&] {
    // Read in its own statement because the order in which the arguments of std::pair are
    // evaluated is unspecified, and the value precedes its count on the wire.
    std::optional<E> value = w.optional([&] { return w.enumeration<E>(); });
    return std::pair(value, w.get<std::uint32_t>());
  });
}
// For lists whose category is always given: there is no marker byte before the value, so this and
// optional_shares are not interchangeable.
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

inline Decoded decode(const std::optional<Message>& reply) {
  Decoded d;
  // Anything but success returns a default Decoded, so the caller's own checks may then fail as
  // well; the code reported here is the cause.
  if (reply_code(reply) != -1) {
    ADD_FAILURE() << "reply code " << reply_code(reply);
    return d;
  }
  Wire w(*reply);
  // Skips the reply's leading byte, which comes before the report.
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
  // Shared by the five category lists that follow. Identifier and label each have their own
  // marker, so one may be present without the other.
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
  // Here identifier and label are plain texts without markers, so the categories reader would not
  // fit.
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
  // The amounts after this flag are read whatever its value; it does not shorten the reply.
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
    // Each previous figure has its own marker, so a point takes 39 bytes with none of them and 63
    // with all three.
    point.previous_procedures = w.optional([&] { return w.get<std::int64_t>(); });
    point.previous_over_fees = w.optional([&] { return w.get<std::int64_t>(); });
    point.previous_ccam_amount = w.optional([&] { return w.get<std::int64_t>(); });
    return point;
  });
  // Catches a reply longer than the reads above, as when the encoder gains a field; Wire::get
  // reports the opposite case.
  EXPECT_TRUE(w.at_end());
  return d;
}

// The analytics operation over the first quarter of 2025, decoded.
inline Decoded quarter_analytics(Comparison comparison,
                                 std::vector<procedure_log::CrossFilter> filters = {}) {
  const bridge::AnalyticsRequest request{
      {day(2025, 1, 1), day(2025, 3, 31)}, comparison, std::move(filters)};
  // The request is encoded and dispatched as bytes, so the tests cover the bridge's decoding and
  // encoding along with the figures.
  return decode(report_call(
      5, written([&](bridge::ReplyWriter& w) { bridge::encode_analytics_request(w, request); })));
}

}  // namespace analytics_fixture
}  // namespace tavrel::core::testing
