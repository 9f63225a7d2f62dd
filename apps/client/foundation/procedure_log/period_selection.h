#pragma once

#include <QDateTime>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// The reporting period a screen shows: the preset the user chose last
// (none after a manual date change) and the two days of the period. The
// owning controller stores a chosen preset, asks the core for its dates and
// applies them only if the same preset is still chosen when they arrive; a
// manual date clears the preset, so it wins over a late answer.
//
// Thread rules: a plain value owned by one controller; its thread only.
namespace tavrel::client::procedure_log {

class PeriodSelection {
 public:
  const std::optional<bridge::TimeframePreset>& preset() const { return preset_; }
  const std::optional<bridge::CalendarDate>& start() const { return start_; }
  const std::optional<bridge::CalendarDate>& end() const { return end_; }

  void setPreset(std::optional<bridge::TimeframePreset> preset) { preset_ = preset; }

  // Start to end when both are set and end is not before start.
  std::optional<bridge::DateRange> range() const;
  // Both set, and end before start.
  bool invalid() const;

  // Clear the preset and set the day of `local` (none when absent).
  void setStart(const std::optional<QDateTime>& local);
  void setEnd(const std::optional<QDateTime>& local);
  // Both days from `range`; the preset stays.
  void apply(const bridge::DateRange& range);

 private:
  std::optional<bridge::TimeframePreset> preset_;
  std::optional<bridge::CalendarDate> start_;
  std::optional<bridge::CalendarDate> end_;
};

}  // namespace tavrel::client::procedure_log
