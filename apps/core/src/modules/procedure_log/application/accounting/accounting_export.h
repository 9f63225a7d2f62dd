// The accounting ledger laid out as export tables: the summary (one line
// per period and a total line) and the detail (one line per procedure),
// with every text of the file handed in by the user interface. Pure
// functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/accounting/accounting_report.h"
#include "modules/procedure_log/application/export_tables/export_table.h"

namespace tavrel::core::procedure_log {

// The file an export is written as.
enum class ExportFormat : std::uint8_t { csv = 0, xlsx = 1 };

inline constexpr std::size_t kSummaryColumns = 11;
inline constexpr std::size_t kDetailColumns = 13;
inline constexpr std::size_t kPaymentStatusLabels = 3;

struct AccountingTableLabels {
  std::string title;
  std::vector<std::string> columns;
};

struct AccountingExportLabels {
  AccountingTableLabels summary;
  AccountingTableLabels detail;
  // First cell of the summary's total line.
  std::string total_label;
  // Billing cell of a detail line that is complete, and of one that is not.
  std::string complete_label;
  std::string pending_label;
  // For unpaid, partial and paid, in that order.
  std::vector<std::string> payment_status_labels;
  std::string decimal_separator;
  // The pattern of date cells in a workbook.
  std::string date_format;
};

struct AccountingContents {
  bool summary = false;
  bool detail = false;

  friend bool operator==(const AccountingContents&, const AccountingContents&) = default;
};

// 11 summary columns, 13 detail columns, 3 payment-status words, and at
// least one table asked for. Errors: invalidInput.
Expected<void, CoreError> check_accounting_export(const AccountingExportLabels& labels,
                                                  const AccountingContents& contents);

// The summary then the detail, each when asked for. Amounts that need a
// billing profile are empty cells without one; a period whose redevance
// changed holds its lowest and highest rate as a text "low – high".
// REQUIRES: check_accounting_export passed.
std::vector<ExportTable> accounting_export_tables(const AccountingReport& report,
                                                  const AccountingContents& contents,
                                                  const AccountingExportLabels& labels);

}  // namespace tavrel::core::procedure_log
