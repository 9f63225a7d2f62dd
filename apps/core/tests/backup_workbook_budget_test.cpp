// The budget of rows and texts that all the sheets of a backup share, from
// the writing side: the backup of a large logbook with every field set fits
// it with room to spare, and a logbook past it is not written at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_fixture.h"
#include "foundation/errors/file_not_written.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "xlsx/workbook_reader.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;

// An id told apart by `n` (up to 24 bits) and `kind`.
crypto::Uuid numbered_id(std::uint32_t n, std::uint8_t kind) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = kind;
  bytes[1] = static_cast<std::uint8_t>(n >> 16);
  bytes[2] = static_cast<std::uint8_t>(n >> 8);
  bytes[3] = static_cast<std::uint8_t>(n);
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  return crypto::Uuid(bytes);
}

// `procedures` procedures with every field set (two acts, two payments, the
// catalog items they name) and `templates` templates with two acts.
BackupSnapshot full_logbook(std::uint32_t procedures, std::uint32_t templates) {
  BackupSnapshot snapshot;
  snapshot.catalog = {
      testing::item(id(1), CatalogKind::tag, "Genou"),
      testing::item(id(2), CatalogKind::tag, "Hanche"),
      testing::item(id(3), CatalogKind::pathology, "Gonarthrose"),
      testing::item(id(4), CatalogKind::surgeryType, "Prothèse totale de genou"),
      testing::item(id(5), CatalogKind::laboratory, "Laboratoire du Sud"),
      testing::item(id(6), CatalogKind::codification, "Arthroplastie", "NFKA007"),
      testing::item(id(7), CatalogKind::codification, "Anesthésie", "ZZLP025"),
      testing::item(id(8), CatalogKind::adverseEventType, "Hématome"),
  };
  snapshot.procedures.reserve(procedures);
  for (std::uint32_t n = 0; n < procedures; ++n) {
    SnapshotProcedure p;
    p.entry.id = numbered_id(n, 1);
    p.entry.content = testing::full_content();
    p.entry.content.last_name += " " + std::to_string(n);
    for (std::size_t k = 0; k < p.entry.content.payments.size(); ++k) {
      p.entry.content.payments[k].id = numbered_id(n * 4 + static_cast<std::uint32_t>(k), 5);
    }
    p.surgery_date = p.entry.content.surgery_date;
    snapshot.procedures.push_back(std::move(p));
  }
  for (std::uint32_t n = 0; n < templates; ++n) {
    TemplateEntry t;
    t.id = numbered_id(n, 7);
    t.name = "Modèle " + std::to_string(n);
    t.tags = {id(1)};
    t.surgery_types = {{id(4), LimbSide::left}};
    t.acts = testing::full_content().acts;
    snapshot.templates.push_back(std::move(t));
  }
  return snapshot;
}

TEST(BackupWorkbookBudgetTest, ALargeLogbookWithEveryFieldSetFitsWithRoomToSpare) {
  // 20,000 procedures and 200 templates: the tables as the workbook holds
  // them, every row and every text counted as the import counts them.
  const auto tables = backup_workbook_tables(full_logbook(20'000, 200));
  std::uint64_t rows = 0;
  std::uint64_t text_bytes = 0;
  for (const ExportTable& table : tables) {
    rows += table.rows.size();
    for (const auto& row : table.rows) {
      for (const ExportCell& value : row) {
        if (const auto* text = std::get_if<cell::Text>(&value)) text_bytes += text->value.size();
      }
    }
  }
  EXPECT_GE(rows, 100'000u) << "the logbook no longer has the rows it was measured with";
  EXPECT_LE(rows + rows / 8, kMaxBackupRows) << "less than an eighth left";
  EXPECT_LE(2 * text_bytes, kMaxBackupTextBytes) << "less than the texts again left";
}

TEST(BackupWorkbookBudgetTest, ALogbookPastTheBudgetIsNotWritten) {
  // Each sheet within its cap, together past the budget: the settings and
  // the catalog leave fewer rows than the procedures need.
  BackupSnapshot rows = full_logbook(0, 0);
  rows.catalog.clear();
  for (std::uint32_t n = 0; n < kMaxCatalogRows; ++n) {
    rows.catalog.push_back(
        testing::item(numbered_id(n, 2), CatalogKind::tag, "Étiquette " + std::to_string(n)));
  }
  rows.procedures.resize(kMaxBackupRows - kMaxCatalogRows);
  static_assert(kMaxBackupRows - kMaxCatalogRows <= kMaxProcedureRows);

  // One procedure whose notes alone pass the texts' budget, split into
  // pieces that each fit a cell.
  BackupSnapshot texts = full_logbook(1, 0);
  texts.procedures[0].entry.content.notes = std::string(kMaxBackupTextBytes + 1, 'x');

  struct Case {
    const char* name;
    BackupSnapshot snapshot;
    std::string detail;
  };
  const Case cases[] = {
      {"rows", std::move(rows), "procedures: " + std::string(kTooManyRowsText)},
      {"texts", std::move(texts),
       "text_parts: " + std::string(xlsx::read_failure_message(xlsx::ReadFailure::kTooLarge))},
  };
  for (const Case& c : cases) {
    const auto refused = assemble_backup_workbook(c.snapshot);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error().kind(), BackupError::Kind::kInternal) << c.name;
    EXPECT_EQ(refused.error().text(), std::string(kFileNotWrittenPrefix) + c.detail) << c.name;
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
