// Files the import refuses: each gives its exact code and detail, and every
// store holds after the refusal exactly what it held before (nothing half
// imported). The workbooks are written cell by cell, the archives part by
// part, so that each shows the one fault it is about.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "backup_import_fixture.h"
#include "modules/procedure_log/application/backup/backup_import.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_workbook_format.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"
#include "xlsx/sheet_limits.h"
#include "xlsx/workbook_reader.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::settings_sheet;
using testing::stored_state;
using testing::text_workbook;
using testing::TextSheet;
using xlsx::testing::ArchiveBuilder;

struct Refusal {
  CoreErrorCode code;
  std::optional<std::string> detail;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

std::ostream& operator<<(std::ostream& out, const Refusal& r) {
  return out << static_cast<int>(r.code) << " " << r.detail.value_or("(none)");
}

// The refusal of an import into `session`, which must not change anything.
Refusal refusal(testing::ImportSession& session, ByteView file,
                std::optional<std::string> password = std::nullopt) {
  const auto before = stored_state(session.service());
  auto result = import_backup_file(session.service(), file, std::move(password));
  EXPECT_FALSE(result);
  EXPECT_TRUE(stored_state(session.service()) == before) << "the stores changed";
  if (result) return {CoreErrorCode::internal, "imported"};
  const CoreError error = core_error_from_procedure_log(std::move(result).error());
  return {error.code, error.detail};
}

const std::vector<std::string> kProcedureHeader = {"id",
                                                   "surgery_date",
                                                   "patient_last_name",
                                                   "patient_first_name",
                                                   "patient_birth_date",
                                                   "pathologies",
                                                   "laterality",
                                                   "surgery_types",
                                                   "laboratory",
                                                   "over_fee",
                                                   "over_fee_reason_x",
                                                   "dismissed_suggestions",
                                                   "notes",
                                                   "post_op_outcome",
                                                   "follow_up_notes",
                                                   "satisfaction",
                                                   "created_at",
                                                   "updated_at"};

// A procedure row: the id, the surgery date, then empty cells.
std::vector<std::string> procedure_row(std::string id, std::string date) {
  std::vector<std::string> row(kProcedureHeader.size());
  row[0] = std::move(id);
  row[1] = std::move(date);
  return row;
}

constexpr const char* kId = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

// A workbook of 1,000,001 shared texts that does not announce them.
Bytes unannounced_texts() {
  std::string shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (int i = 0; i < 1'000'001; ++i) shared += "<si><t>a</t></si>";
  shared += "</sst>";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  return ArchiveBuilder()
      .add(
          "xl/workbook.xml",
          "<workbook xmlns:r=\"" + rel.substr(0, rel.size() - 1) +
              "\"><sheets><sheet name=\"backup\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
      .add("xl/_rels/workbook.xml.rels",
           "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
               "worksheet\" Target=\"sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
               "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
      .add("xl/sheet1.xml", "<worksheet><sheetData/></worksheet>")
      .add("xl/sharedStrings.xml", shared)
      .build();
}

TEST(BackupImportRefusalsTest, EachBadFileGivesItsCodeAndDetail) {
  testing::ImportSession session;
  // The device already holds a logbook, so that a half import would show.
  {
    EntryContent c;
    c.surgery_date = std::chrono::year{2025} / 1 / 1;
    c.last_name = "Déjà là";
    ASSERT_TRUE(session.service().procedures->save_all(
        {ProcedureEntry{testing::id(1), c, testing::at(2025, 1, 1), testing::at(2025, 1, 1), {}}}));
  }
  auto sealed = create_encrypted_backup_file(session.service(), "mot de passe");
  ASSERT_TRUE(sealed);
  auto workbook = write_backup_workbook(session.service());
  ASSERT_TRUE(workbook);
  Bytes version_two = *sealed;
  version_two[8] = 2;
  Bytes too_large(67'108'865, 0);
  too_large[0] = 'P', too_large[1] = 'K', too_large[2] = 3, too_large[3] = 4;
  ArchiveBuilder many;
  for (int i = 0; i < 257; ++i) many.add("p" + std::to_string(i), "x");

  const auto invalid = [](std::string detail) {
    return Refusal{CoreErrorCode::invalidBackupFile, std::move(detail)};
  };
  const auto with_procedures = [](std::vector<std::vector<std::string>> rows,
                                  std::uint64_t first_row = 0) {
    TextSheet procedures{"procedures", {kProcedureHeader}, first_row};
    for (auto& row : rows) procedures.rows.push_back(std::move(row));
    return std::vector<TextSheet>{settings_sheet(), procedures};
  };
  std::vector<TextSheet> long_code = with_procedures({procedure_row(kId, "2025-01-01")});
  long_code.push_back({"procedure_acts",
                       {{"procedure_id", "position", "code", "label", "activity", "phase",
                         "modifiers", "association", "side"},
                        {kId, "1", std::string(25, 'A')}}});
  std::vector<TextSheet> zero_payment = with_procedures({procedure_row(kId, "2025-01-01")});
  zero_payment.push_back({"procedure_payments",
                          {{"procedure_id", "payment_id", "date", "reference", "amount", "kind"},
                           {kId, "", "2025-01-02", "", "0"}}});

  struct Case {
    const char* name;
    Bytes file;
    std::optional<std::string> password;
    Refusal want;
  };
  const Case cases[] = {
      {"wrong password", *sealed, "autre chose", {CoreErrorCode::wrongBackupPassword, {}}},
      {"no password for an encrypted file", *sealed, {}, {CoreErrorCode::invalidInput, {}}},
      {"36 bytes", Bytes(sealed->begin(), sealed->begin() + 36), "mot de passe",
       invalid("damaged encryption header")},
      {"a cut payload",
       Bytes(sealed->begin(), sealed->end() - 1),
       "mot de passe",
       {CoreErrorCode::wrongBackupPassword, {}}},
      {"header version 2",
       version_two,
       "mot de passe",
       {CoreErrorCode::unsupportedBackupVersion, {}}},
      {"no file kind", Bytes{'a', 'b', 'c'}, {}, invalid("unknown file type")},
      {"a ZIP without its end",
       Bytes(workbook->begin(), workbook->begin() + 200),
       {},
       invalid("not a workbook")},
      {"64 MiB and a byte", too_large, {}, invalid("the file is too large")},
      {"257 parts", many.build(), {}, invalid("too many parts")},
      {"a million and one unannounced texts", unannounced_texts(), {}, invalid("too many texts")},
      {"no settings sheet", text_workbook({{"catalog", {{"id"}}}}), {}, invalid("not a backup")},
      {"a wrong marker",
       text_workbook(
           {{"backup", {{"key", "value"}, {"format", "Orvane_backup"}, {"version", "1"}}}}),
       {},
       invalid("not a backup")},
      {"workbook version 2",
       text_workbook(
           {{"backup", {{"key", "value"}, {"format", "orvane_backup"}, {"version", "2"}}}}),
       {},
       {CoreErrorCode::unsupportedBackupVersion, {}}},
      {"workbook version 0",
       text_workbook(
           {{"backup", {{"key", "value"}, {"format", "orvane_backup"}, {"version", "0"}}}}),
       {},
       invalid("unknown version")},
      {"payment delay 366",
       text_workbook({settings_sheet({{"payment_delay_days", "366"}})}),
       {},
       invalid("payment delay")},
      {"a bad redevance",
       text_workbook({settings_sheet({{"redevance", "0100"}})}),
       {},
       invalid("redevance")},
      {"a header in row 3 and an empty surgery date",
       text_workbook(with_procedures({procedure_row(kId, "")}, 2)),
       {},
       invalid("procedures row 4: surgery_date")},
      {"a missing required column",
       text_workbook({settings_sheet(), {"procedures", {{"id", "surgery_date"}}}}),
       {},
       invalid("procedures: missing column patient_last_name")},
      {"a 25-character act code",
       text_workbook(long_code),
       {},
       invalid("procedure_acts row 2: code")},
      {"a zero payment, on its procedure's row",
       text_workbook(zero_payment),
       {},
       invalid("procedures row 2: " +
               std::string(validation_error_message(ValidationError::kPayment)))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(session, c.file, c.password), c.want) << c.name;
  }
}

TEST(BackupImportRefusalsTest, ASheetPastItsRowCapIsRefusedBeforeAnythingIsWritten) {
  // One procedure row more than the cap, each a lone id: the read stops at
  // that row, before any sheet after it or any record is looked at.
  testing::ImportSession session;
  TextSheet procedures{"procedures", {kProcedureHeader}};
  procedures.rows.reserve(kMaxProcedureRows + 2);
  for (std::uint32_t i = 0; i <= kMaxProcedureRows; ++i) procedures.rows.push_back({"x"});
  const Bytes file = text_workbook({settings_sheet(), procedures});
  EXPECT_EQ(refusal(session, file),
            (Refusal{CoreErrorCode::invalidBackupFile, "procedures: too many rows"}));
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or 0.
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

// How much the peak resident memory rose above the memory in use while
// `run` ran, in KiB; the peak is set back first, so that building the file
// does not hide what the import takes.
long peak_rise_kib(const std::function<void()>& run) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS");
  run();
  return status_kib("VmHWM") - before;
}

namespace format = backup_format;

// A sheet of `rows` data rows under the header of `columns`; `write` writes
// the cells of data row `n` (from 0) into spreadsheet row `row`.
struct SheetFill {
  std::string_view name;
  std::span<const std::string_view> columns;
  std::uint32_t rows;
  std::function<void(xlsx::WorkbookWriter&, std::uint64_t row, std::uint32_t n)> write;
};

// The settings of a version 1 backup (27 bytes of text in two data rows),
// then the sheets of `fills`, each header from its column list.
Bytes generated_workbook(const std::vector<SheetFill>& fills) {
  xlsx::WorkbookWriter writer;
  const auto header = [&](std::span<const std::string_view> columns) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      EXPECT_TRUE(writer.write_text(0, c, columns[c]));
  };
  EXPECT_TRUE(writer.add_sheet(format::kBackupSheet));
  header(format::kBackupColumns);
  EXPECT_TRUE(writer.write_text(1, 0, format::kFormatKey));
  EXPECT_TRUE(writer.write_text(1, 1, format::kFormatName));
  EXPECT_TRUE(writer.write_text(2, 0, format::kVersionKey));
  EXPECT_TRUE(writer.write_text(2, 1, "1"));
  for (const SheetFill& fill : fills) {
    EXPECT_TRUE(writer.add_sheet(fill.name));
    header(fill.columns);
    for (std::uint32_t n = 0; n < fill.rows; ++n) fill.write(writer, n + 1, n);
  }
  auto bytes = writer.save();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}
constexpr std::uint64_t kSettingsRows = 2;
constexpr std::uint64_t kSettingsTextBytes = 27;
// The texts of a text-parts row before its piece: the owner id, "notes".
constexpr std::uint64_t kRowBytesBeforeText = 36 + 5;
// The texts of a text-parts row whose piece is a cell's longest text.
constexpr std::uint64_t kFullTextPartBytes = kRowBytesBeforeText + xlsx::kMaxCellChars;

// The text of an id made from `n`, of the record kind `kind`.
std::string id_text(std::uint32_t n, std::uint8_t kind) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = kind;
  bytes[1] = static_cast<std::uint8_t>(n >> 16);
  bytes[2] = static_cast<std::uint8_t>(n >> 8);
  bytes[3] = static_cast<std::uint8_t>(n);
  bytes[6] = 0x70;
  bytes[8] = 0x80;
  return crypto::Uuid(bytes).to_string();
}

// Payments of procedures the file does not hold: read and counted, never
// stored.
SheetFill orphan_payments(std::uint32_t rows) {
  return {format::kProcedurePaymentsSheet, format::kPaymentColumns, rows,
          [](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
            EXPECT_TRUE(w.write_text(row, 0, id_text(n / 4, 1)));
            EXPECT_TRUE(w.write_text(row, 2, "2025-01-01"));
            EXPECT_TRUE(w.write_number(row, 4, 1));
          }};
}

// Every record sheet at its cap, with rows as lean as the reading takes:
// a million rows in a few megabytes.
Bytes every_sheet_at_its_cap() {
  const auto act = [](std::uint8_t owner_kind) {
    return [owner_kind](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
      EXPECT_TRUE(w.write_text(row, 0, id_text(n / 4, owner_kind)));
      EXPECT_TRUE(w.write_text(row, 2, "QZFA00" + std::to_string(n % 4)));
    };
  };
  return generated_workbook({
      {format::kTextPartsSheet, format::kTextPartColumns, kMaxTextPartRows,
       [](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
         EXPECT_TRUE(w.write_text(row, 0, id_text(n, 1)));
         EXPECT_TRUE(w.write_text(row, 1, "notes"));
         EXPECT_TRUE(w.write_number(row, 2, 1));
         EXPECT_TRUE(w.write_text(row, 3, "x"));
       }},
      {format::kCatalogSheet, format::kCatalogColumns, kMaxCatalogRows,
       [](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
         EXPECT_TRUE(w.write_text(row, 1, "tag"));
         EXPECT_TRUE(w.write_text(row, 2, "T" + std::to_string(n)));
       }},
      {format::kProceduresSheet, format::kProcedureColumns, kMaxProcedureRows,
       [](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
         EXPECT_TRUE(w.write_text(row, 0, id_text(n, 1)));
         EXPECT_TRUE(w.write_text(row, 1, "2025-01-01"));
       }},
      {format::kProcedureActsSheet, format::kProcedureActColumns, kMaxProcedureActRows, act(1)},
      orphan_payments(kMaxPaymentRows),
      {format::kTemplatesSheet, format::kTemplateColumns, kMaxTemplateRows,
       [](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
         EXPECT_TRUE(w.write_text(row, 0, id_text(n, 7)));
         EXPECT_TRUE(w.write_text(row, 1, "M"));
       }},
      {format::kTemplateActsSheet, format::kTemplateActColumns, kMaxTemplateActRows, act(7)},
  });
}

TEST(BackupImportRefusalsTest, EverySheetAtItsCapIsRefusedWithinBoundedMemory) {
  // The sheets are read in a fixed order (settings, text parts, catalog,
  // ...): the rows of all of them run past the budget in the catalog, and
  // nothing after it is read. Imported, the file took gigabytes.
  static_assert(kSettingsRows + kMaxTextPartRows + kMaxCatalogRows > kMaxBackupRows);
  testing::ImportSession session;
  const Bytes file = every_sheet_at_its_cap();
  Refusal got;
  const long rise = peak_rise_kib([&] { got = refusal(session, file); });
  EXPECT_EQ(got, (Refusal{CoreErrorCode::invalidBackupFile, "catalog: too many rows"}));
  EXPECT_LT(rise, 256 * 1024) << "peak memory rose, in KiB";
}

TEST(BackupImportRefusalsTest, TheBudgetOfAllSheetsTogetherAdmitsItsLastRowAndByte) {
  // Each sheet stays far below its own cap; only the sum reaches the budget.
  static_assert(kMaxBackupRows - kSettingsRows < kMaxPaymentRows);
  const std::uint64_t payment_rows = kMaxBackupRows - kSettingsRows;

  // Text parts of no record, holding the texts' budget to the byte: ids of
  // 36 characters, the field "notes", then pieces of the longest cell text.
  const std::uint64_t pieces_bytes = kMaxBackupTextBytes - kSettingsTextBytes;
  const auto text_parts = [&](std::uint64_t bytes) {
    const auto rows =
        static_cast<std::uint32_t>((bytes + kFullTextPartBytes - 1) / kFullTextPartBytes);
    return SheetFill{format::kTextPartsSheet, format::kTextPartColumns, rows,
                     [bytes, rows](xlsx::WorkbookWriter& w, std::uint64_t row, std::uint32_t n) {
                       const std::uint64_t size =
                           n + 1 < rows
                               ? xlsx::kMaxCellChars
                               : bytes - kFullTextPartBytes * (rows - 1) - kRowBytesBeforeText;
                       EXPECT_TRUE(w.write_text(row, 0, id_text(n, 9)));
                       EXPECT_TRUE(w.write_text(row, 1, "notes"));
                       EXPECT_TRUE(w.write_number(row, 2, n + 1));
                       EXPECT_TRUE(w.write_text(row, 3, std::string(size, 'x')));
                     }};
  };
  const std::string too_much =
      "text_parts: " + std::string(xlsx::read_failure_message(xlsx::ReadFailure::kTooLarge));

  struct Case {
    const char* name;
    Bytes file;
    std::optional<std::string> refused;
  };
  const Case cases[] = {
      {"the last row", generated_workbook({orphan_payments(payment_rows)}), std::nullopt},
      {"a row more", generated_workbook({orphan_payments(payment_rows + 1)}),
       "procedure_payments: too many rows"},
      {"the last byte", generated_workbook({text_parts(pieces_bytes)}), std::nullopt},
      {"a byte more", generated_workbook({text_parts(pieces_bytes + 1)}), too_much},
  };
  testing::ImportSession session;
  for (const Case& c : cases) {
    if (c.refused) {
      EXPECT_EQ(refusal(session, c.file), (Refusal{CoreErrorCode::invalidBackupFile, *c.refused}))
          << c.name;
      continue;
    }
    auto report = import_backup_file(session.service(), c.file, std::nullopt);
    ASSERT_TRUE(report)
        << c.name << ": "
        << core_error_from_procedure_log(std::move(report).error()).detail.value_or("");
    EXPECT_EQ(*report, BackupImportReport{}) << c.name;
  }
}

TEST(BackupImportRefusalsTest, ADecompressionBombIsRefusedWithinBoundedMemory) {
  testing::ImportSession session;
  const Bytes bomb = ArchiveBuilder()
                         .add("xl/workbook.xml", "<workbook/>")
                         .add_generated("xl/worksheets/sheet1.xml", "", 300ull << 20, ' ')
                         .build();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(refusal(session, bomb),
            (Refusal{CoreErrorCode::invalidBackupFile, "the content is too large or damaged"}));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew, in KiB";
}

}  // namespace
}  // namespace tavrel::core::procedure_log
