// Dated entries: a first day and an optional exclusive end.
//
// An entry is in force on a date d when start <= d and (no end or d < end).
// Lists of dated entries are kept sorted by start (stable); the entry in force
// on a date is the last entry, in list order among those whose start is on or
// before the date, that is in force (find_in_force).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "ccam/domain/date.h"

namespace ccam {

// A validity span: `start` is the first day, `end` (when present) the first
// day no longer covered.
struct DateSpan {
  Date start{};
  std::optional<Date> end;

  friend bool operator==(const DateSpan&, const DateSpan&) = default;
};

// A dated value of a rule table; V is std::uint8_t, std::uint16_t or
// std::uint32_t depending on the table.
template <class V>
struct DatedValue {
  Date start{};
  std::optional<Date> end;
  V value{};

  friend bool operator==(const DatedValue&, const DatedValue&) = default;
};

// Whether an entry with `start` and `end` members is in force on `d`.
template <class T>
bool is_in_force(const T& entry, const Date& d) {
  return entry.start <= d && (!entry.end || d < *entry.end);
}

// The entry of `list` (sorted by start) in force on `d`, or null: a binary
// search for the entries whose start is on or before `d`, then the last of
// them that is in force. So an entry that ended before `d` does not hide an
// earlier one still in force, and of equal starts the later in the list wins.
// The pointer is into `list` and lives as long as it is unchanged.
template <class T>
const T* find_in_force(const std::vector<T>& list, const Date& d) {
  const auto upper = std::upper_bound(list.begin(), list.end(), d,
                                      [](const Date& date, const T& e) { return date < e.start; });
  for (auto it = upper; it != list.begin();) {
    --it;
    if (is_in_force(*it, d)) return &*it;
  }
  return nullptr;
}

// Removes every entry whose end is present and not later than its start, then
// sorts the rest by start with a stable sort (equal starts keep their order).
// Overlapping entries are kept.
template <class T>
void normalize_dated_list(std::vector<T>& list) {
  std::erase_if(list, [](const T& e) { return e.end && !(e.start < *e.end); });
  std::stable_sort(list.begin(), list.end(),
                   [](const T& a, const T& b) { return a.start < b.start; });
}

}  // namespace ccam
