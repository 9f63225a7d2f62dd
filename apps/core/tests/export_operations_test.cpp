// The export operations on the process-wide core state over a fresh data
// directory: the period checks, the label counts, the sections, the CSV
// bytes of a small logbook, the phone edition and dates no workbook holds,
// for the journal and for the statistics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api/exports.h"
#include "french_export_labels.h"
#include "modules/procedure_log/application/export/procedure_export.h"
#include "session_fixture.h"

namespace tavrel::core::exports {
namespace {

using procedure_log::ProcedureEntry;
using procedure_log::ProcedureLogError;

// Builds an entry that depends only on its arguments. The number n becomes the last byte of the id
// and the minutes of the creation time, so n = 3 gives an id ending in 03 created at 00:03 on 1
// January 2025. Two entries of one test need different numbers, or they would share an id.
ProcedureEntry procedure(std::uint8_t n, int y, unsigned m, unsigned d) {
  crypto::Uuid::Bytes bytes{};
  bytes[15] = n;
  ProcedureEntry entry;
  entry.id = crypto::Uuid(bytes);
  entry.content.surgery_date = std::chrono::year{y} / m / d;
  entry.created_at =
      UtcTime(std::chrono::sys_days{std::chrono::year{2025} / 1 / 1}) + std::chrono::minutes{n};
  entry.updated_at = entry.created_at;
  return entry;
}

// The core state, its session and the five entries are set up once and shared by all tests of the
// suite. The tests only read them; a test that saved or deleted an entry would change the counts
// the others expect.
class ExportOperations : public ::testing::Test {
 protected:
  // The order matters: the state is opened and installed, then a session is opened on it, and only
  // then can services() reach the stores to save the entries.
  static void SetUpTestSuite() {
    // Nothing here uninstalls the core state after the last test, so its directory stays until the
    // process exits.
    std::atexit([] { delete dir_; });
    auto opened = open_core_state({dir_->path().string(), "linux", "Bloc 1"},
                                  std::make_shared<const testing::FixedClock>(), nullptr);
    ASSERT_TRUE(opened);
    CoreState& state = install_core_state(std::move(*opened));
    ASSERT_TRUE(open_session(state, testing::master_key(0x11), testing::vault_id(0x22)));
    // Falls on the first day of March and carries what CSV has to escape: a quote, a leading
    // equals sign, a semicolon and a line break.
    ProcedureEntry first = procedure(1, 2025, 3, 1);
    first.content.last_name = "O\"Brien";
    first.content.first_name = "Zoé";
    first.content.notes = "=SOMME(A1;A2) \"cité\"\r\nfin";
    // Falls on the last day of March, and its two blank acts are the only acts in the logbook.
    ProcedureEntry last = procedure(2, 2025, 3, 31);
    last.content.acts = {procedure_log::EntryAct{}, procedure_log::EntryAct{}};
    // Lies in the middle of March, so only its deletion mark keeps it out of the counts and the
    // file.
    ProcedureEntry deleted = procedure(3, 2025, 3, 15);
    deleted.deleted_at = deleted.created_at;
    ProcedureEntry outside = procedure(4, 2025, 4, 1);
    ProcedureEntry old = procedure(5, 1850, 1, 1);
    // Saved out of date order on purpose of the CSV check, which expects 1 March before 31 March.
    ASSERT_TRUE(services().stores.procedures->save_all({last, deleted, outside, first, old}));
  }

  // Valid only once the suite's session is open, as the session is dereferenced without a check.
  static const procedure_log::ProcedureLogServices& services() {
    return *(*current_session())->services;
  }

  static inline testing::TempDir* dir_ = new testing::TempDir();
};

const DateRange kMarch{{2025, 3, 1}, {2025, 3, 31}};

// After the format flag come the section flags, of which only the first, the journal, is set.
ExportOrder journal_only(bool xlsx, DateRange range = kMarch) {
  return {range, procedure_log::Comparison::none, xlsx, true, false, false};
}

// Entries on 1 and 31 March both count, which makes both ends inclusive. The deleted entry and the
// one of 1 April do not, and a real period without entries gives zeros, not an error.
TEST_F(ExportOperations, PreviewCountsBothBoundsAndRefusesUnrealPeriods) {
  const auto march = export_preview(kMarch);
  ASSERT_TRUE(march);
  EXPECT_EQ(march->procedures, 2u);
  EXPECT_EQ(march->acts, 2u);
  const auto one_day = export_preview({{2025, 3, 31}, {2025, 3, 31}});
  ASSERT_TRUE(one_day);
  EXPECT_EQ(one_day->procedures, 1u);
  const auto empty = export_preview({{2024, 1, 1}, {2024, 12, 31}});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->procedures, 0u);
  EXPECT_EQ(empty->acts, 0u);
  // In turn: a start that does not exist, an end that does not exist, an end before its start, and
  // a year beyond 32767, the largest std::chrono::year can hold.
  const DateRange unreal[] = {{{2025, 2, 30}, {2025, 3, 1}},
                              {{2025, 3, 1}, {2025, 2, 30}},
                              {{2025, 3, 2}, {2025, 3, 1}},
                              {{100000, 1, 1}, {100000, 1, 2}}};
  for (const DateRange& range : unreal) {
    EXPECT_EQ(export_preview(range).error(), core_error(CoreErrorCode::invalidDate));
    EXPECT_EQ(export_procedures(journal_only(false, range), probe::french_export_labels()).error(),
              core_error(CoreErrorCode::invalidDate));
  }
}

TEST_F(ExportOperations, LabelListsAndSectionsAreChecked) {
  // List 1 holds the journal's column titles. One title too few is enough for a refusal.
  auto short_journal = probe::french_export_labels();
  short_journal[1].pop_back();
  EXPECT_EQ(export_procedures(journal_only(true), short_journal).error(),
            core_error(CoreErrorCode::invalidInput));
  // The dates are checked before the labels.
  EXPECT_EQ(export_procedures(journal_only(true, {{2025, 2, 30}, {2025, 3, 1}}), short_journal)
                .error()
                .code,
            CoreErrorCode::invalidDate);
  const ExportOrder nothing{kMarch, procedure_log::Comparison::none, true, false, false, false};
  EXPECT_EQ(export_procedures(nothing, probe::french_export_labels()).error(),
            core_error(CoreErrorCode::invalidInput));
  // CSV is the journal, whatever the sections say.
  ExportOrder csv_nothing = nothing;
  csv_nothing.xlsx = false;
  EXPECT_TRUE(export_procedures(csv_nothing, probe::french_export_labels()));
}

// The file starts with the UTF-8 byte order mark, then the titles joined by semicolons, and every
// line ends in CRLF, the last one included.
TEST_F(ExportOperations, CsvBytes) {
  const auto bytes = export_procedures(journal_only(false), probe::french_export_labels());
  ASSERT_TRUE(bytes);
  std::string expected = "\xEF\xBB\xBF";
  const auto labels = probe::french_export_labels();
  for (std::size_t i = 0; i < labels[1].size(); ++i) {
    expected += (i ? ";" : "") + labels[1][i];
  }
  expected += "\r\n";
  // Inner quotes are doubled and the cell is quoted, so O"Brien becomes "O""Brien". The note
  // beginning with an equals sign gets an apostrophe in front, which makes a spreadsheet take it
  // as text, and its own line break stays inside the quotes.
  expected +=
      "2025-03-01;\"O\"\"Brien\";Zoé;;;;;;;;;;;;;Droit commun;Non;;Non;À compléter;En retard;;;;"
      "\"'=SOMME(A1;A2) \"\"cité\"\"\r\nfin\";Non;;;;0,00;;Non payé\r\n"
      "2025-03-31;;;;;;;;;;;;;;;Droit commun;Non;;Non;À compléter;En retard;;;;;Non;;;;0,00;;"
      "Non payé\r\n";
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected);
}

// The 1850 entry is within the requested period, so the failure comes from writing its date and
// not from an empty selection.
TEST_F(ExportOperations, ADateNoWorkbookHoldsIsAFileNotWritten) {
  const auto old = export_procedures(journal_only(true, {{1850, 1, 1}, {1850, 1, 1}}),
                                     probe::french_export_labels());
  ASSERT_FALSE(old);
  EXPECT_EQ(old.error().code, CoreErrorCode::internal);
  EXPECT_TRUE(old.error().detail->starts_with("the file could not be written: "))
      << *old.error().detail;
  // The same day passes as CSV.
  EXPECT_TRUE(export_procedures(journal_only(false, {{1850, 1, 1}, {1850, 1, 1}}),
                                probe::french_export_labels()));
}

TEST_F(ExportOperations, StatisticsOfAPeriodNoWorkbookHoldsAreAFileNotWritten) {
  // The summary writes the period's ends, and the comparison period's, as
  // dates; the report is never built over such years (32767 has no next
  // quarter to step to).
  const struct {
    // The third case is refused because of its comparison alone: 1900 itself fits, but the
    // previous year is 1899.
    DateRange range;
    procedure_log::Comparison comparison;
  } cases[] = {
      {{{1850, 1, 1}, {1850, 12, 31}}, procedure_log::Comparison::none},
      {{{32767, 1, 1}, {32767, 12, 31}}, procedure_log::Comparison::none},
      {{{1900, 1, 1}, {1900, 12, 31}}, procedure_log::Comparison::previousYear},
  };
  for (const auto& c : cases) {
    const ExportOrder statistics{c.range, c.comparison, true, false, false, true};
    const auto refused = export_procedures(statistics, probe::french_export_labels());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              core_error(CoreErrorCode::internal,
                         "the file could not be written: the date lies outside the years 1900 "
                         "to 9999"));
  }
  // The widest period that passes with a previous-year comparison: 1901 compares with 1900, the
  // first year allowed, and 9999 is the last.
  const ExportOrder fits{{{1901, 1, 1}, {9999, 12, 31}},
                         procedure_log::Comparison::previousYear,
                         true,
                         false,
                         false,
                         true};
  EXPECT_TRUE(export_procedures(fits, probe::french_export_labels()));
}

TEST_F(ExportOperations, ThePhoneEditionMakesNoFile) {
  // Goes to the procedure-log service directly with the phone flag set, over the same stores. Only
  // making the file is refused; the preview still counts the two March entries.
  const procedure_log::ExportService phone = procedure_log::export_service(services(), true);
  const procedure_log::ProcedureExportRequest request{
      {std::chrono::year{2025} / 3 / 1, std::chrono::year{2025} / 3 / 31}};
  const auto refused = procedure_log::export_procedures(
      phone, request, *procedure_log::convert_export_labels(probe::french_export_labels()));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), ProcedureLogError(ProcedureLogError::Kind::kDesktopOnly));
  EXPECT_EQ(procedure_log::export_preview(phone, request.range)->procedures, 2u);
}

}  // namespace
}  // namespace tavrel::core::exports
