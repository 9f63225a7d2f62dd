// The accounting export of four months through the bridge's dispatch, read
// back by openpyxl (an independent reader) and as CSV text: French labels,
// sector two, the redevance of 10 % then 12.5 % from 2025-03-15, by month.
// Nothing may touch the temporary folder while the file is made, so TMPDIR
// points at a read-only folder during the calls. With TAVREL_TEST_ARTIFACTS
// set, the three files are kept there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "openpyxl_view.h"
#include "reporting_fixture.h"

namespace tavrel::core::testing {
namespace {

using nlohmann::json;
using procedure_log::PaymentKind;
using procedure_log::testing::payment;
using procedure_log::testing::ymd;

// The headings are matched to columns by position: eleven for the summary and thirteen for the
// detail, which is why the detail's filter ends at column M. Moving a heading would mislabel a
// column without changing its figures.
bridge::AccountingExportLabels french_labels() {
  bridge::AccountingExportLabels labels;
  labels.summary = {
      "R\u00e9capitulatif",
      {"D\u00e9but", "Fin", "Interventions", "D\u00e9passements", "Total CCAM", "Total",
       "Taux de redevance", "Redevance", "Total net", "Encaiss\u00e9", "\u00c0 encaisser"}};
  labels.detail = {
      "D\u00e9tail",
      {"Date de l\u2019intervention", "Nom", "Pr\u00e9nom", "D\u00e9passement d\u2019honoraires",
       "Tarif CCAM", "Total", "Taux de redevance", "Redevance", "Total net", "Facturation",
       "Encaiss\u00e9", "\u00c0 encaisser", "Paiement"}};
  labels.total_label = "Total";
  labels.complete_label = "Compl\u00e8te";
  labels.pending_label = "\u00c0 compl\u00e9ter";
  // Position decides the meaning here too: unpaid, partly paid, paid.
  labels.payment_status_labels = {"Impay\u00e9", "Partiel", "Pay\u00e9"};
  // The comma shows up in CSV amounts such as 50,00 and in rate texts such as 12,5%, in the
  // workbook as well; CSV fields are therefore told apart by semicolons.
  labels.decimal_separator = ",";
  labels.date_format = "dd/mm/yyyy";
  return labels;
}

// Runs real export calls against one reporting log opened for the whole suite. The tests only read
// that log, so they do not depend on the order they run in.
class AccountingExportOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    open_reporting_log(four_months(), reporting_acts(), true, [] {});
  }

  // The file's bytes, made while TMPDIR is a read-only folder.
  static std::vector<std::uint8_t> exported(procedure_log::ExportFormat format, bool summary,
                                            bool detail) {
    // One folder serves all the calls of the process, and create_directories accepts that the
    // inner folder is already there from an earlier call.
    static TempDir* dir = new TempDir();
    const std::filesystem::path sealed = dir->path() / "read-only";
    std::filesystem::create_directories(sealed);
    // Mode 0500 lets the owner list and enter the folder but not create anything in it, so an
    // export that needed a temporary file there would fail.
    chmod(sealed.c_str(), 0500);
    const char* previous = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string kept = previous ? previous : "";
    setenv("TMPDIR", sealed.c_str(), 1);
    // The request and the labels are written one after the other into the same message, request
    // first.
    const auto reply = report_call(34, written([&](bridge::ReplyWriter& w) {
                                     bridge::encode_accounting_export_request(
                                         w, {{day(2025, 1, 1), day(2025, 4, 30)},
                                             procedure_log::AccountingGrouping::month,
                                             format,
                                             {summary, detail}});
                                     bridge::encode_accounting_export_labels(w, french_labels());
                                   }));
    // The variable is put back before any check, so a failed expectation cannot leave it changed
    // for later tests. One that was unset is unset again, as an empty TMPDIR is not the same as
    // none.
    if (previous) {
      setenv("TMPDIR", kept.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    // Folder modes do not hold back a process running as root, so the test also looks for files
    // left behind.
    EXPECT_TRUE(std::filesystem::is_empty(sealed));
    EXPECT_EQ(reply_code(reply), -1);
    // An EXPECT does not stop the function, and an ASSERT cannot be used where a value is
    // returned; this return keeps an error reply from being read as file bytes.
    if (reply_code(reply) != -1) return {};
    std::uint32_t length = 0;
    // The reply is one leading byte, a four-byte length, then the file, so the content starts at
    // offset 5. Copying the length with memcpy avoids a misaligned read at offset 1.
    std::memcpy(&length, reply->data() + 1, 4);
    EXPECT_EQ(reply->size(), 5u + length);
    return std::vector<std::uint8_t>(reply->begin() + 5, reply->end());
  }

  static void keep(const char* name, const std::vector<std::uint8_t>& bytes) {
    const char* folder = std::getenv("TAVREL_TEST_ARTIFACTS");
    // An unset variable and an empty one both mean that no copy is kept.
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// Splits at line feeds and drops one carriage return before each, so both line endings compare
// equal. The final line break adds no empty line: "a\r\nb\r\n" gives "a" and "b". Empty lines in
// the middle are kept.
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string text(bytes.begin(), bytes.end());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST_F(AccountingExportOracle, CsvSummaryAndDetail) {
  const std::vector<std::uint8_t> summary = exported(procedure_log::ExportFormat::csv, true, false);
  keep("summary.csv", summary);
  const std::vector<std::string> summary_lines = lines_of(summary);
  // Header, January, March, April and the total make five lines. ASSERT stops the test here,
  // before a shorter list is indexed.
  ASSERT_GE(summary_lines.size(), 5u);
  // January: E1 alone. Net 150.00 − 10.00.
  EXPECT_EQ(summary_lines[1],
            "2025-01-01;2025-01-31;1;50,00;100,00;150,00;10%;10,00;140,00;150,00;0,00");
  // Both tables asked for as CSV: the summary only.
  EXPECT_EQ(lines_of(exported(procedure_log::ExportFormat::csv, true, true)), summary_lines);

  const std::vector<std::uint8_t> detail = exported(procedure_log::ExportFormat::csv, false, true);
  keep("detail.csv", detail);
  const std::vector<std::string> detail_lines = lines_of(detail);
  ASSERT_GE(detail_lines.size(), 5u);
  // E2: 120.00 at 10 % (before the change), 50.00 of 120.00 received; the
  // name that reads as a formula is written as text.
  EXPECT_EQ(detail_lines[2],
            "2025-03-10;'=Dupont;Jean;0,00;120,00;120,00;10%;12,00;108,00;Compl\u00e8te;50,00;"
            "70,00;Partiel");
}

TEST_F(AccountingExportOracle, WorkbookReadByOpenpyxl) {
  const std::vector<std::uint8_t> workbook =
      exported(procedure_log::ExportFormat::xlsx, true, true);
  keep("accounting.xlsx", workbook);
  const json view = xlsx::testing::openpyxl_view(workbook);
  ASSERT_TRUE(view.is_array());
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0]["name"], "R\u00e9capitulatif");
  EXPECT_EQ(view[1]["name"], "D\u00e9tail");
  EXPECT_TRUE(view[0]["filter"].is_null());
  // Header and four detail lines (E4 is deleted).
  EXPECT_EQ(view[1]["filter"], "A1:M5");
  // Indexes the cells by spreadsheet reference. A cell gives its row first and its column second,
  // both counted from 1: row 4, column 2 becomes "B4". One letter is enough for the eleven summary
  // columns.
  std::map<std::string, json> summary;
  for (const json& cell : view[0]["cells"]) {
    summary[std::string(1, static_cast<char>('A' + cell[1].get<int>() - 1)) +
            std::to_string(cell[0].get<int>())] = cell;
  }
  const std::string euros = "#,##0.00 \"\u20ac\"";
  struct Expected {
    const char* ref;
    json value;
    std::string format;
  };
  // Row 1 is the header, rows 2 to 4 are the months with procedures and row 5 is the total: 140 +
  // 151.75 + 30 = 321.75. A month under one rate holds a number, 0.1 shown as a percentage, while
  // March and the total span the change and hold a text. JSON numbers compare by value, so 140
  // also matches 140.0.
  const Expected expected[] = {
      {"A2", "2025-01-01T00:00:00", "dd/mm/yyyy"},
      {"B4", "2025-04-30T00:00:00", "dd/mm/yyyy"},
      // Net: January 140; March 108.00 + (50.00 − 6.25) = 151.75; April 30.
      {"I2", 140, euros},
      {"I3", 151.75, euros},
      {"I4", 30, euros},
      {"I5", 321.75, euros},
      {"G2", 0.1, "0.00%"},
      {"G3", "10% \u2013 12,5%", "General"},
      {"G4", 0.125, "0.00%"},
      {"G5", "10% \u2013 12,5%", "General"},
      {"A5", "Total", "General"},
      {"C5", 4, "General"},
  };
  for (const Expected& e : expected) {
    // Looked up first because operator[] on the map would insert a null cell for a missing
    // reference and hide what went wrong.
    ASSERT_TRUE(summary.count(e.ref)) << e.ref;
    EXPECT_EQ(summary[e.ref][3], e.value) << e.ref;
    EXPECT_EQ(summary[e.ref][4], e.format) << e.ref;
  }
  // February has no procedure and no line.
  EXPECT_FALSE(summary.count("A6"));
}

}  // namespace
}  // namespace tavrel::core::testing
