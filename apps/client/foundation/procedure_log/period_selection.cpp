/*
 * Keeps two optional days and works out the period from them on demand. While a day is missing,
 * range() is empty and invalid() is false, so a half-filled period is not reported as an error.
 */
#include "client/foundation/procedure_log/period_selection.h"

#include <tuple>

#include "client/foundation/formatting/app_formats.h"

namespace tavrel::client::procedure_log {
namespace {

// Tuples compare year first, then month, then day: 2023-12-31 comes before 2024-03-09.
bool before(const bridge::CalendarDate& a, const bridge::CalendarDate& b) {
  return std::make_tuple(a.year(), a.month(), a.day()) <
         std::make_tuple(b.year(), b.month(), b.day());
}

std::optional<bridge::CalendarDate> dayOf(const std::optional<QDateTime>& local) {
  if (!local || !local->isValid()) return std::nullopt;
  return formatting::calendarDateOf(*local);
}

}  // namespace

std::optional<bridge::DateRange> PeriodSelection::range() const {
  if (!start_ || !end_ || before(*end_, *start_)) return std::nullopt;
  return bridge::DateRange(*start_, *end_);
}

bool PeriodSelection::invalid() const { return start_ && end_ && before(*end_, *start_); }

void PeriodSelection::setStart(const std::optional<QDateTime>& local) {
  preset_.reset();
  start_ = dayOf(local);
}

void PeriodSelection::setEnd(const std::optional<QDateTime>& local) {
  preset_.reset();
  end_ = dayOf(local);
}

// Replaces both days without looking at the preset, so the caller has to discard a late answer
// before calling.
void PeriodSelection::apply(const bridge::DateRange& range) {
  start_ = range.start();
  end_ = range.end();
}

}  // namespace tavrel::client::procedure_log
