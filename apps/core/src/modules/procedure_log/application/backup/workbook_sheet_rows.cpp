/*
 * Reads a worksheet in one pass into rows whose cells follow the caller's column order. A callback
 * given to the workbook reader converts each raw cell, takes the first row holding anything as the
 * header, and files later cells under their row if the header matched their column. The callback
 * can only say whether to go on, so it leaves its reason for stopping in a local that is turned
 * into an error after the read. The budget is the one state shared between calls: what a sheet
 * takes is no longer there for the next.
 */
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "xlsx/date_serial.h"
#include "xlsx/workbook_reader.h"

namespace tavrel::core::procedure_log {
namespace {

// A date cell's serial must lie in [1, 80000): past that no date a logbook
// holds is meant.
constexpr double kFirstDateSerial = 1;
constexpr double kDateSerialEnd = 80'000;
// 1904-01-01, serial 0 of the 1904 date system, is serial 1462 of the 1900
// system.
constexpr std::int64_t k1904SerialOffset = 1462;

// Names are compared exactly, case included. The array size must follow the list: one left too
// large would add empty names, and an empty column name would then count as optional.
constexpr std::array<std::string_view, 15> kOptionalColumns = {
    "tags",
    "color",
    "settled",
    "emergency",
    "patient_sex",
    "beneficiary",
    "surgery_sides",
    "adverse_event",
    "estimate_given",
    "over_fee_reason",
    "duration_minutes",
    "adverse_event_type",
    "dismissed_attention",
    "adverse_event_severity",
    "adverse_event_description",
};

SheetCell date_cell(double serial, bool uses_1904) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. It must
  // come before the cast below, which is undefined for a value that does not fit the integer.
  if (!(serial >= kFirstDateSerial && serial < kDateSerialEnd)) return sheet_cell::Other{};
  // The fraction is the time of day and is dropped: 45000.75 gives 45000.
  auto whole = static_cast<std::int64_t>(std::floor(serial));
  // The range was tested on the raw serial, so serial 1 of a 1904 workbook becomes 1463 here, and
  // 79,999 becomes 81,461.
  if (uses_1904) whole += k1904SerialOffset;
  const auto date = xlsx::date_from_serial(whole);
  if (!date) return sheet_cell::Other{};
  return sheet_cell::Date{*date};
}

SheetCell sheet_cell_of(xlsx::CellValue&& value, bool uses_1904) {
  using Kind = xlsx::CellValue::Kind;
  switch (value.kind) {
    case Kind::kEmpty:
      return sheet_cell::Empty{};
    case Kind::kText:
      // Only length 0 counts as empty. A text of spaces stays a text, so it can open the header
      // row or create a data row.
      if (value.text.empty()) return sheet_cell::Empty{};
      return sheet_cell::Text{std::move(value.text)};
    case Kind::kNumber:
      return sheet_cell::Number{value.number};
    case Kind::kDateSerial:
      return date_cell(value.number, uses_1904);
    case Kind::kBoolean:
      return sheet_cell::Boolean{value.number != 0};
    case Kind::kIsoDateTime: {
      // A date cell may hold an ISO 8601 duration ("PT1H"), which is no date.
      const std::string_view text = trim_white_space(value.text);
      if (text.empty()) return sheet_cell::Empty{};
      // The second test catches negative durations such as "-PT1H".
      if (text.front() == 'P' || text.starts_with("-P")) return sheet_cell::Other{};
      // The untrimmed text is kept. `text` is a view into the string moved here, so it must not be
      // read afterwards.
      return sheet_cell::Text{std::move(value.text)};
    }
    case Kind::kDurationSerial:
    case Kind::kError:
      return sheet_cell::Other{};
  }
  // Reached only by a kind outside the listed ones. With no default label, a compiler that checks
  // switches can point out a newly added kind.
  return sheet_cell::Other{};
}

bool is_empty(const SheetCell& cell) { return std::holds_alternative<sheet_cell::Empty>(cell); }

}  // namespace

bool is_optional_column(std::string_view name) {
  return std::find(kOptionalColumns.begin(), kOptionalColumns.end(), name) !=
         kOptionalColumns.end();
}

BackupError invalid_file_error(std::string text) {
  return BackupError(BackupError::Kind::kInvalidFile, std::move(text));
}

BackupError sheet_row_error(const SheetRow& row, std::string_view detail) {
  return invalid_file_error(row.sheet + " row " + std::to_string(row.number) + ": " +
                            std::string(detail));
}

BackupError sheet_row_validation_error(const SheetRow& row, ValidationError error) {
  return sheet_row_error(row, validation_error_message(error));
}

Expected<std::optional<std::vector<SheetRow>>, BackupError> read_sheet_rows(
    const xlsx::WorkbookReader& workbook, std::string_view sheet,
    std::span<const std::string_view> columns, std::uint32_t max_rows, BackupBudget& budget) {
  const auto& names = workbook.sheet_names();
  const auto found = std::find(names.begin(), names.end(), sheet);
  if (found == names.end()) return std::optional<std::vector<SheetRow>>();
  const auto index = static_cast<std::size_t>(found - names.begin());
  const bool uses_1904 = workbook.uses_1904_dates();

  std::optional<std::uint32_t> header_row;
  // Spreadsheet column to the place of its requested name.
  std::unordered_map<std::uint32_t, std::size_t> places;
  std::vector<bool> matched(columns.size(), false);
  // Data rows by spreadsheet row (from 0); only requested cells are kept.
  std::map<std::uint32_t, std::vector<SheetCell>> rows;

  // Why the read stopped early: past a row cap, or past the budget's texts.
  std::optional<std::string_view> stopped;
  const auto read = workbook.read_sheet_until(index, [&](const xlsx::SheetCell& raw) {
    if (header_row && raw.row < *header_row) return true;
    SheetCell cell = sheet_cell_of(xlsx::CellValue(raw.value), uses_1904);
    // Dropped before anything else, so an empty cell neither opens the header row nor creates a
    // data row, and costs no budget.
    if (is_empty(cell)) return true;
    // Any non-empty cell fixes the header, even a number or an error value. A title line above the
    // real header is therefore taken as the header itself.
    if (!header_row) header_row = raw.row;
    if (raw.row == *header_row) {
      const auto* text = std::get_if<sheet_cell::Text>(&cell);
      if (text == nullptr || places.contains(raw.column)) return true;
      const std::string_view name = trim_white_space(text->value);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        // The leftmost column of a name wins; cells arrive left to right.
        if (!matched[i] && columns[i] == name) {
          matched[i] = true;
          places.emplace(raw.column, i);
          break;
        }
      }
      return true;
    }
    const auto place = places.find(raw.column);
    // Comes before the row is created, so a row with values only in columns nobody asked for is
    // not counted against the cap or the budget.
    if (place == places.end()) return true;
    auto [row, added] = rows.try_emplace(raw.row);
    if (added) {
      // The size already includes the new row: with `max_rows` 3, the fourth distinct row stops
      // the read. The cap is tested first, so a row past it takes nothing from the budget.
      if (rows.size() > max_rows || !budget.take_row()) {
        stopped = kTooManyRowsText;
        return false;
      }
      // Each row gets its full width at once, so a column without a value reads as empty and
      // places stay valid indexes.
      row->second.resize(columns.size(), sheet_cell::Empty{});
    }
    // Only texts are charged, at their untrimmed size and before being stored.
    if (const auto* text = std::get_if<sheet_cell::Text>(&cell);
        text != nullptr && !budget.take_text(text->value.size())) {
      stopped = xlsx::read_failure_message(xlsx::ReadFailure::kTooLarge);
      return false;
    }
    row->second[place->second] = std::move(cell);
    return true;
  });
  if (!read) {
    return make_unexpected(invalid_file_error(
        std::string(sheet) + ": " + std::string(xlsx::read_failure_message(read.error()))));
  }
  if (stopped) {
    return make_unexpected(invalid_file_error(std::string(sheet) + ": " + std::string(*stopped)));
  }
  // A sheet without any header cell also ends here, with its first required column named as
  // missing. If all the requested columns are optional, it gives no rows instead.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!matched[i] && !is_optional_column(columns[i])) {
      return make_unexpected(
          invalid_file_error(std::string(sheet) + ": missing column " + std::string(columns[i])));
    }
  }
  std::vector<SheetRow> out;
  out.reserve(rows.size());
  // The map yields ascending rows whatever the order of arrival. Its keys count from 0, so key 4
  // becomes row 5.
  for (auto& [number, cells] : rows) {
    out.push_back(SheetRow{std::move(cells), std::string(sheet), columns, number + 1});
  }
  return std::optional<std::vector<SheetRow>>(std::move(out));
}

Expected<std::vector<SheetRow>, BackupError> read_optional_sheet(
    const xlsx::WorkbookReader& workbook, std::string_view sheet,
    std::span<const std::string_view> columns, std::uint32_t max_rows, BackupBudget& budget) {
  auto rows = read_sheet_rows(workbook, sheet, columns, max_rows, budget);
  if (!rows) return make_unexpected(std::move(rows).error());
  // From here on the caller can no longer tell an absent sheet from one without data rows.
  if (!*rows) return std::vector<SheetRow>();
  return std::move(**rows);
}

}  // namespace tavrel::core::procedure_log
