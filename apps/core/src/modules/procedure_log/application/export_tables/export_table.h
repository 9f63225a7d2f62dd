#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "modules/procedure_log/domain/calendar_date.h"

// The model of every table the core hands out as a workbook or as CSV text:
// the procedures export, the accounting export and the backup workbook are
// built as lists of these tables and rendered by export_rendering.h.
// Plain values; no shared state.
namespace tavrel::core::procedure_log {

namespace cell {
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
struct Text {
  std::string value;
  friend bool operator==(const Text&, const Text&) = default;
};
// A day without time.
struct Date {
  CalendarDate value;
  friend bool operator==(const Date&, const Date&) = default;
};
// A count or code.
struct Integer {
  std::int64_t value;
  friend bool operator==(const Integer&, const Integer&) = default;
};
// Money in cents.
struct Amount {
  std::int64_t cents;
  friend bool operator==(const Amount&, const Amount&) = default;
};
// Whole minutes, zero or more.
struct Duration {
  std::int64_t minutes;
  friend bool operator==(const Duration&, const Duration&) = default;
};
// A fraction: 0.125 is 12.5 %.
struct Ratio {
  double value;
  friend bool operator==(const Ratio&, const Ratio&) = default;
};
// A rate in hundredths of a percent: 1550 is 15.5 %.
struct Percent {
  std::uint16_t hundredths;
  friend bool operator==(const Percent&, const Percent&) = default;
};
struct Boolean {
  bool value;
  friend bool operator==(const Boolean&, const Boolean&) = default;
};
}  // namespace cell

// One cell; the kinds in this order.
using ExportCell = std::variant<cell::Empty, cell::Text, cell::Date, cell::Integer, cell::Amount,
                                cell::Duration, cell::Ratio, cell::Percent, cell::Boolean>;

struct ExportTable {
  // The source of the sheet name (workbook only; never written into CSV).
  std::string title;
  // Header texts, one per column.
  std::vector<std::string> columns;
  // Data rows; cell i goes to column i, and a row may be shorter or longer
  // than the header.
  std::vector<std::vector<ExportCell>> rows;
  // Whether the sheet gets a filter over its header and data.
  bool autofilter = false;
};

}  // namespace tavrel::core::procedure_log
