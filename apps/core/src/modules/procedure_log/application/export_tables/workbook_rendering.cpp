/*
 * Turns each export table into one sheet and saves the workbook to bytes. render_workbook
 * registers the cell formats once, then for each table picks a free sheet name and has write_table
 * fill the sheet, with CellWriter handling the cells by the type each one holds. The writer is
 * shared state: cell and filter calls name no sheet, so a sheet is added before its cells and
 * finished before the next one. The first refusal ends the work, and its message is the result.
 */
#include "modules/procedure_log/application/export_tables/workbook_rendering.h"

#include <optional>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/export_tables/sheet_names.h"
#include "modules/procedure_log/application/export_tables/workbook_error_text.h"
#include "xlsx/sheet_limits.h"
#include "xlsx/workbook_writer.h"

namespace tavrel::core::procedure_log {
namespace {

struct Formats {
  xlsx::FormatId header, date, amount, duration, ratio, percent;
};

Formats add_formats(xlsx::WorkbookWriter& writer, std::string_view date_format) {
  const auto number = [&](std::string_view code) {
    return writer.add_format({.bold = false, .number_format = std::string(code)});
  };
  return Formats{
      .header = writer.add_format({.bold = true, .number_format = ""}),
      .date = number(date_format),
      .amount = number(kAmountNumberFormat),
      .duration = number(kDurationNumberFormat),
      .ratio = number(kRatioNumberFormat),
      .percent = number(kPercentNumberFormat),
  };
}

struct CellWriter {
  xlsx::WorkbookWriter& writer;
  const Formats& formats;
  std::uint64_t row;
  std::uint64_t column;

  using Result = Expected<void, xlsx::WriterError>;
  // Writes nothing, yet the column is still counted, so later cells stay under their headers.
  Result operator()(const cell::Empty&) const { return {}; }
  Result operator()(const cell::Text& c) const {
    return writer.write_text(row, column, truncate_cell_text(c.value));
  }
  Result operator()(const cell::Date& c) const {
    return writer.write_date(row, column, c.value, formats.date);
  }
  Result operator()(const cell::Integer& c) const {
    return writer.write_number(row, column, static_cast<double>(c.value));
  }
  Result operator()(const cell::Amount& c) const {
    return writer.write_number(row, column, static_cast<double>(c.cents) / 100, formats.amount);
  }
  Result operator()(const cell::Duration& c) const {
    // A spreadsheet counts time in days of 1440 minutes: 90 minutes give 0.0625, shown as 1:30.
    return writer.write_number(row, column, static_cast<double>(c.minutes) / 1440,
                               formats.duration);
  }
  Result operator()(const cell::Ratio& c) const {
    return writer.write_number(row, column, c.value, formats.ratio);
  }
  Result operator()(const cell::Percent& c) const {
    // Hundredths of a percent become a fraction, since the % format multiplies by 100: 1250 gives
    // 0.125, shown as 12.50%.
    return writer.write_number(row, column, static_cast<double>(c.hundredths) / 10000,
                               formats.percent);
  }
  Result operator()(const cell::Boolean& c) const {
    return writer.write_boolean(row, column, c.value);
  }
};

Expected<void, xlsx::WriterError> write_table(xlsx::WorkbookWriter& writer, const Formats& formats,
                                              const ExportTable& table,
                                              const std::string& sheet_name) {
  TAVREL_TRY(writer.add_sheet(sheet_name));
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    TAVREL_TRY(writer.write_text(0, c, truncate_cell_text(table.columns[c]), formats.header));
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Row 0 holds the headers, so table row r lands on sheet row r + 1.
      TAVREL_TRY(std::visit(CellWriter{writer, formats, r + 1, c}, row[c]));
    }
  }
  TAVREL_TRY(writer.freeze_rows(1));
  // Without columns, size() - 1 would wrap round to a huge column. The last row is rows.size()
  // because of the header: 3 table rows give sheet rows 0 to 3.
  if (table.autofilter && !table.columns.empty()) {
    TAVREL_TRY(writer.set_autofilter(0, 0, table.rows.size(), table.columns.size() - 1));
  }
  return writer.autofit_columns(kMaxColumnPixels);
}

}  // namespace

std::string_view truncate_cell_text(std::string_view text) {
  // A character takes at least one byte: a text this short is never cut.
  if (text.size() <= xlsx::kMaxCellChars) return text;
  std::size_t end = 0;
  for (std::uint64_t n = 0; n < xlsx::kMaxCellChars && end < text.size(); ++n) {
    // Steps by whole characters, so the cut never falls inside one: é adds two bytes but counts
    // once.
    end += next_utf8(text.substr(end)).length;
  }
  return text.substr(0, end);
}

Expected<Bytes, std::string> render_workbook(const std::vector<ExportTable>& tables,
                                             std::string_view date_format) {
  xlsx::WorkbookWriter writer;
  const Formats formats = add_formats(writer, date_format);
  std::vector<std::string> names;
  for (const ExportTable& table : tables) {
    // The name is computed before push_back changes the list; keeping it there makes later tables
    // avoid it.
    names.push_back(unique_sheet_name(table.title, names));
    if (auto written = write_table(writer, formats, table, names.back()); !written) {
      return make_unexpected(workbook_error_text(written.error()));
    }
  }
  auto bytes = writer.save();
  if (!bytes) return make_unexpected(workbook_error_text(bytes.error()));
  return std::move(*bytes);
}

}  // namespace tavrel::core::procedure_log
