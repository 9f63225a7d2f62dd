// The estimate of the two rates the fee-control option watches (the average
// over-fee rate against the CCAM tariff and the share of activity at the
// opposable tariff) over three windows, set against the engagement step in
// force at each window's end. Counts saturate at 32 bits, amounts are cents,
// rates hundredths of a percent. Plain value types.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "modules/procedure_log/domain/calendar_date.h"

namespace tavrel::core::procedure_log {

// Frozen: bridge order.
enum class TrackingMode : std::uint8_t { notApplicable = 0, observedOnly = 1, engaged = 2 };
// Frozen: bridge order.
enum class TrackingWindowKind : std::uint8_t {
  rolling12Months = 0,
  yearToDate = 1,
  previousYear = 2
};
// Frozen: bridge order.
enum class RespectLevel : std::uint8_t { respected = 0, gap = 1, beyond = 2, termination = 3 };

// The over-fee ratio from which a procedure counts as above the reference.
inline constexpr std::int64_t kTrackingReferenceRate = 15000;

struct TrackingIndicators {
  // Procedures whose over-fee could be set against a CCAM tariff.
  std::uint32_t priced = 0;
  // Of those, with an over-fee above 0.
  std::uint32_t over_fee_count = 0;
  // Of those, whose over-fee is at least 150 % of their CCAM total.
  std::uint32_t above_reference = 0;
  // Without a recorded over-fee or without act lines.
  std::uint32_t to_complete = 0;
  // With a recorded over-fee and act lines but no CCAM total.
  std::uint32_t without_tariff = 0;
  std::int64_t base = 0;
  std::int64_t over_fees = 0;
  // The CCAM totals of the priced procedures without over-fee.
  std::int64_t opposable = 0;
  // Rounded half up; absent when base < 1 or out of 64 bits.
  std::optional<std::int64_t> over_fee_rate;
  std::optional<std::int64_t> opposable_rate;

  friend bool operator==(const TrackingIndicators&, const TrackingIndicators&) = default;
};

struct TrackingPosition {
  // The engagement step in force at the window's end.
  std::uint16_t max_over_fee_rate = 0;
  std::uint16_t min_opposable_rate = 0;
  // Positive when the engagement is missed.
  std::int64_t over_fee_gap = 0;
  std::int64_t opposable_gap = 0;
  RespectLevel level = RespectLevel::respected;
  // What over-fees may still be billed within the engagement; negative when
  // exceeded.
  std::int64_t margin = 0;

  friend bool operator==(const TrackingPosition&, const TrackingPosition&) = default;
};

struct TrackingWindow {
  TrackingWindowKind kind = TrackingWindowKind::rolling12Months;
  CalendarDate start = kEpochDate;
  CalendarDate end = kEpochDate;
  TrackingIndicators indicators;
  std::optional<TrackingPosition> position;

  friend bool operator==(const TrackingWindow&, const TrackingWindow&) = default;
};

struct TrackingReport {
  std::int64_t reference_rate = kTrackingReferenceRate;
  TrackingMode mode = TrackingMode::notApplicable;
  // Empty when not applicable; else rolling, year to date, previous year.
  std::vector<TrackingWindow> windows;

  friend bool operator==(const TrackingReport&, const TrackingReport&) = default;
};

}  // namespace tavrel::core::procedure_log
