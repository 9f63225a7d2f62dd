// The backup workbook from hand-built snapshots: the sheets and their rows,
// the cell forms, the order of the records, the continuation of long texts,
// and the refusals of a workbook its own import would not read back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/errors/file_not_written.h"
#include "modules/procedure_log/application/backup/backup_cell_texts.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"
#include "modules/procedure_log/domain/attention_key.h"

namespace tavrel::core::procedure_log {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Only the last byte varies, so ids sort by n and a test can recognise a record by that byte
// alone. id(10) prints with a final 0a.
crypto::Uuid id(std::uint8_t n) {
  crypto::Uuid::Bytes bytes{};
  bytes[15] = n;
  return crypto::Uuid(bytes);
}

UtcTime at(int y, unsigned m, unsigned d, int seconds = 0) {
  return UtcTime(std::chrono::sys_days{year{y} / month{m} / day{d}}) +
         std::chrono::seconds{seconds};
}

// An item without a code gets nullopt, not an empty string. The codification tests rely on the
// difference, since such an item is then written by its label.
CatalogEntry item(std::uint8_t n, CatalogKind kind, std::string label,
                  std::optional<std::string> code = std::nullopt) {
  CatalogEntry entry;
  entry.id = id(n);
  entry.kind = kind;
  entry.label = std::move(label);
  entry.code = std::move(code);
  entry.created_at = at(2024, 1, 1);
  return entry;
}

// The date lives in two places. The optional one on the snapshot record can say "undated"; the one
// in the content has no such state and simply keeps its default when no date is given.
SnapshotProcedure procedure(std::uint8_t n, std::optional<CalendarDate> date,
                            UtcTime created = at(2025, 1, 1)) {
  SnapshotProcedure p;
  p.surgery_date = date;
  p.entry.id = id(n);
  if (date) p.entry.content.surgery_date = *date;
  p.entry.created_at = created;
  p.entry.updated_at = created;
  return p;
}

// Returns a reference into the caller's tables, which must outlive it. A missing sheet records a
// failure without stopping the test, so the fallback is static: the reference stays valid after
// the return.
const ExportTable& sheet(const std::vector<ExportTable>& tables, std::string_view name) {
  for (const ExportTable& table : tables) {
    if (table.title == name) return table;
  }
  static const ExportTable none;
  ADD_FAILURE() << "no sheet " << name;
  return none;
}

ExportCell text(std::string value) { return cell::Text{std::move(value)}; }

TEST(BackupWorkbookTest, EmptyLogbookHasSevenSheetsAndThreeSettings) {
  BackupSnapshot snapshot;
  // 9 h, 26 min and 53 s make 34,013 seconds after midnight; the 589 ms are added apart because
  // the helper takes whole seconds.
  snapshot.created_at = at(2025, 3, 14, 9 * 3600 + 26 * 60 + 53) + std::chrono::milliseconds{589};
  const auto tables = backup_workbook_tables(snapshot);
  std::vector<std::string> names;
  for (const ExportTable& table : tables) names.push_back(table.title);
  EXPECT_EQ(names, (std::vector<std::string>{"backup", "catalog", "procedures", "procedure_acts",
                                             "procedure_payments", "templates", "template_acts"}));
  // The settings sheet is the one without a filter. Its place at index 0 matters, as the other
  // tests read the settings from tables[0].
  EXPECT_FALSE(tables[0].autofilter);
  for (std::size_t i = 1; i < tables.size(); ++i) EXPECT_TRUE(tables[i].autofilter);
  EXPECT_EQ(tables[0].rows, (std::vector<std::vector<ExportCell>>{
                                {text("format"), text("orvane_backup")},
                                {text("version"), cell::Integer{1}},
                                {text("created_at"), text("2025-03-14T09:26:53.589Z")}}));
  EXPECT_EQ(tables[2].columns.size(), 31u);
  EXPECT_EQ(tables[2].columns[13], "over_fee");
  for (std::size_t i = 1; i < tables.size(); ++i) EXPECT_TRUE(tables[i].rows.empty());
}

TEST(BackupWorkbookTest, ALogbookPastASheetsRowCapIsNotWritten) {
  // One template more than the import takes: the backup is not made, with
  // the file-not-written failure naming the sheet.
  BackupSnapshot snapshot;
  // The added templates are default ones, so nothing but their number can cause the refusal.
  snapshot.templates.resize(kMaxTemplateRows + 1);
  const auto refused = assemble_backup_workbook(snapshot);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), BackupError::Kind::kInternal);
  EXPECT_EQ(refused.error().text(),
            std::string(kFileNotWrittenPrefix) + "templates: " + std::string(kTooManyRowsText));

  // The cap itself is still accepted, which pins the limit as inclusive: kMaxTemplateRows passes
  // and one more fails.
  snapshot.templates.resize(kMaxTemplateRows);
  EXPECT_TRUE(assemble_backup_workbook(snapshot));
}

TEST(BackupWorkbookTest, SettingsRowsOnlyWhenSet) {
  BackupSnapshot snapshot;
  snapshot.billing_profile =
      BillingProfile{Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam};
  snapshot.engagement = EngagementSchedule{};
  // A step is written as its date, a colon and the two amounts in cents, so this one becomes
  // 2024-01-01:5000/3000. The redevance below puts its starting amount first, then its dated
  // steps.
  snapshot.engagement->steps[year{2024} / 1 / 1] = {5000, 3000};
  snapshot.redevance = RedevanceSchedule{1500, {{year{2025} / 1 / 1, 1800}}};
  snapshot.payment_delay_days = 30;
  snapshot.favorite_chapters = {12, 3};
  const auto rows = backup_workbook_tables(snapshot)[0].rows;
  // Three rows are there for any logbook; the five settings filled in above add one each, in a
  // fixed order after them.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3], (std::vector<ExportCell>{text("billing_profile"),
                                              text("surgery_obstetrics sector_2 optam")}));
  EXPECT_EQ(rows[4],
            (std::vector<ExportCell>{text("optam_engagement"), text("2024-01-01:5000/3000")}));
  EXPECT_EQ(rows[5], (std::vector<ExportCell>{text("redevance"), text("1500 2025-01-01:1800")}));
  EXPECT_EQ(rows[6], (std::vector<ExportCell>{text("payment_delay_days"), cell::Integer{30}}));
  // The chapters come out in numeric order, not in the order given; sorted as text, 12 would
  // precede 3.
  EXPECT_EQ(rows[7], (std::vector<ExportCell>{text("favorite_chapters"), text("3 12")}));
}

TEST(BackupWorkbookTest, FavoriteChaptersStopBeforeTheFirstIdThatDoesNotFit) {
  BackupSnapshot snapshot;
  // 1000000..1004095: 4096 ids of 7 digits; 4096 fit in 32,767 characters
  // (4096 × 8 − 1), the next one would not.
  for (std::uint32_t i = 0; i < 4200; ++i) snapshot.favorite_chapters.insert(1'000'000 + i);
  // An overlong list of favorites neither blocks the backup nor continues in another row: it is
  // cut between two ids. Of the 4200 ids, the 104 highest are left out.
  const auto rows = backup_workbook_tables(snapshot)[0].rows;
  const auto& value = std::get<cell::Text>(rows.back()[1]).value;
  EXPECT_EQ(value.size(), 32'767u);
  EXPECT_TRUE(value.ends_with(" 1004095"));
}

TEST(BackupWorkbookTest, ProcedureCellsReferencesActsAndPayments) {
  BackupSnapshot snapshot;
  snapshot.catalog = {item(1, CatalogKind::tag, "Urgent"),
                      item(2, CatalogKind::surgeryType, "Arthroscopie"),
                      item(3, CatalogKind::surgeryType, "Ménisque"),
                      item(4, CatalogKind::codification, "", "NFFC004"),
                      item(5, CatalogKind::codification, "Suture", "QZJA002"),
                      item(6, CatalogKind::codification, "Sans code"),
                      item(7, CatalogKind::surgeryType, "Prothèse")};
  snapshot.catalog[0].color = TagColor::amber;
  // No catalog item has id 99. The reference is dropped from the cell without leaving a blank
  // line, so the two known codes end up adjacent.
  snapshot.catalog[1].act_ids = {id(4), id(99), id(5)};
  SnapshotProcedure p = procedure(10, year{2025} / 2 / 3);
  EntryContent& c = p.entry.content;
  c.last_name = "Dupont";
  c.tags = {id(1), id(98)};
  // Types and sides go to two cells matched line by line. The unknown id 97 must therefore vanish
  // from both, its "right" included, while a known type without a side keeps its line with a
  // hyphen: "-", "left", "-".
  c.surgery_types = {{id(2), std::nullopt},
                     {id(3), LimbSide::left},
                     {id(97), LimbSide::right},
                     {id(7), std::nullopt}};
  c.laboratory = id(96);
  c.over_fee = 1250;
  c.beneficiary = Beneficiary::c2S;
  c.satisfaction = Satisfaction::veryDissatisfied;
  c.dismissed_suggestions = {"NFFC004", "QZJA002"};
  c.dismissed_attention = {AttentionKey::follow_up(),
                           AttentionKey::for_rule(ComplianceRule::writtenEstimate)};
  EntryAct first{id(4), 1, 0, {'J', 'K'}, AssociationCode::principal, LimbSide::right};
  // Its id is not in the catalog, so no row is written for it. The numbering counts written rows:
  // the third act gets position 2, not 3.
  EntryAct missing{id(95), 1, std::nullopt, {}, std::nullopt, std::nullopt};
  // This item has a label but no code, so its label is written in the code column as well as in
  // its own. The first act is the reverse: a code and an empty label cell.
  EntryAct third{id(6),       std::nullopt, std::nullopt, {}, AssociationCode::separateTime,
                 std::nullopt};
  c.acts = {first, missing, third};
  // The empty text in third place becomes an empty cell, not a cell holding an empty string.
  c.payments = {{id(20), year{2025} / 2 / 10, "", 4200, PaymentKind::overFee}};
  snapshot.procedures = {p};

  const auto tables = backup_workbook_tables(snapshot);
  const auto& catalog = sheet(tables, "catalog").rows;
  EXPECT_EQ(catalog[0][6], text("amber"));
  EXPECT_EQ(catalog[1][5], text("NFFC004\nQZJA002"));
  // An empty label and an absent one look the same in the sheet; the code in the next column still
  // identifies the item.
  EXPECT_EQ(catalog[3][2], ExportCell{cell::Empty{}});
  EXPECT_EQ(catalog[3][3], text("NFFC004"));

  const auto& row = sheet(tables, "procedures").rows.at(0);
  ASSERT_EQ(row.size(), 31u);
  EXPECT_EQ(row[0], text("00000000-0000-0000-0000-00000000000a"));
  EXPECT_EQ(row[1], text("2025-02-03"));
  EXPECT_EQ(row[3], ExportCell{cell::Empty{}});
  EXPECT_EQ(row[6], text("Urgent"));
  EXPECT_EQ(row[9], text("Arthroscopie\nMénisque\nProthèse"));
  EXPECT_EQ(row[10], text("-\nleft\n-"));
  EXPECT_EQ(row[11], ExportCell{cell::Empty{}});
  EXPECT_EQ(row[13], ExportCell{cell::Amount{1250}});
  EXPECT_EQ(row[14], text("c2s"));
  EXPECT_EQ(row[19], text("NFFC004\nQZJA002"));
  EXPECT_EQ(row[27], text("very_dissatisfied"));
  EXPECT_EQ(row[28], text("follow_up\nrule:written_estimate"));

  const auto& acts = sheet(tables, "procedure_acts").rows;
  ASSERT_EQ(acts.size(), 2u);
  // Activity 1 and phase 0 are written as numbers, so a phase of zero stays distinct from an
  // absent one, which leaves an empty cell. The modifiers are joined without a separator, and the
  // association code becomes its number: principal gives 1, separateTime gives 5.
  EXPECT_EQ(acts[0],
            (std::vector<ExportCell>{text(id(10).to_string()), cell::Integer{1}, text("NFFC004"),
                                     cell::Empty{}, cell::Integer{1}, cell::Integer{0}, text("JK"),
                                     cell::Integer{1}, text("right")}));
  EXPECT_EQ(acts[1],
            (std::vector<ExportCell>{text(id(10).to_string()), cell::Integer{2}, text("Sans code"),
                                     text("Sans code"), cell::Empty{}, cell::Empty{}, cell::Empty{},
                                     cell::Integer{5}, cell::Empty{}}));
  EXPECT_EQ(sheet(tables, "procedure_payments").rows.at(0),
            (std::vector<ExportCell>{text(id(10).to_string()), text(id(20).to_string()),
                                     text("2025-02-10"), cell::Empty{}, cell::Amount{4200},
                                     text("over_fee")}));
}

TEST(BackupWorkbookTest, SurgerySidesEmptyWhenNoTypeHasASide) {
  const CatalogIndex catalogs = index_catalog_items(
      {item(2, CatalogKind::surgeryType, "A"), item(3, CatalogKind::surgeryType, "B")});
  const std::vector<EntrySurgery> surgeries = {{id(2), std::nullopt}, {id(3), std::nullopt}};
  const auto [types, sides] = surgery_type_texts(catalogs, surgeries);
  EXPECT_EQ(types, "A\nB");
  // Without any side the whole cell is left out, where one side among the types would have given a
  // hyphen for each of the others.
  EXPECT_EQ(sides, std::nullopt);
  // A list of nothing but unknown types leaves both texts absent, even though this one carries a
  // side.
  const std::vector<EntrySurgery> unknown = {{id(9), LimbSide::left}};
  EXPECT_EQ(surgery_type_texts(catalogs, unknown).first, std::nullopt);
  EXPECT_EQ(surgery_type_texts(catalogs, unknown).second, std::nullopt);
}

TEST(BackupWorkbookTest, LongTextsContinueInTextParts) {
  struct Case {
    std::size_t chars;
    std::vector<std::size_t> part_chars;
  };
  // part_chars lists what follows the first cell, which takes up to 32,767 characters itself.
  // 70,000 characters thus give 32,767 in the cell, then parts of 32,767 and 4,466; one character
  // past the limit already needs a part.
  const Case cases[] = {{0, {}}, {32'767, {}}, {32'768, {1}}, {70'000, {32'767, 4'466}}};
  for (const Case& test : cases) {
    // Two-byte characters, so a cut counted in bytes would show.
    std::string note;
    for (std::size_t i = 0; i < test.chars; ++i) note += i % 2 ? "é" : "a";
    TextPartRows parts;
    // The return value is the text for the record's own cell, absent for an empty note. The
    // remainder is appended to parts, as rows of record id, column name, number from 1 and text.
    const auto first = split_text_cell(parts, id(1), "notes", note);
    SCOPED_TRACE(test.chars);
    EXPECT_EQ(first.has_value(), test.chars > 0);
    ASSERT_EQ(parts.size(), test.part_chars.size());
    std::string rebuilt = first.value_or("");
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i][1], text("notes"));
      EXPECT_EQ(parts[i][2], ExportCell{cell::Integer{static_cast<std::int64_t>(i + 1)}});
      rebuilt += std::get<cell::Text>(parts[i][3]).value;
    }
    // Joining the first cell and the parts in order must restore the note exactly, so a cut inside
    // a two-byte character or a lost one would fail here.
    EXPECT_EQ(rebuilt, note);
  }
}

TEST(BackupWorkbookTest, TextPartsFollowProceduresThenTemplatesInColumnOrder) {
  BackupSnapshot snapshot;
  SnapshotProcedure p = procedure(1, year{2025} / 1 / 1);
  // Each text is one character over the limit and so yields exactly one part. The later column is
  // filled in first, to show that the parts follow the columns and not the assignments.
  p.entry.content.follow_up_notes = std::string(32'768, 'f');
  p.entry.content.last_name = std::string(32'768, 'l');
  snapshot.procedures = {p};
  TemplateEntry t;
  t.id = id(2);
  t.name = std::string(32'768, 'n');
  snapshot.templates = {t};
  const auto tables = backup_workbook_tables(snapshot);
  // The eighth sheet is text_parts, written only when some text overflows; the empty logbook has
  // seven.
  ASSERT_EQ(tables.size(), 8u);
  const auto& parts = sheet(tables, "text_parts").rows;
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0][1], text("patient_last_name"));
  EXPECT_EQ(parts[1][1], text("follow_up_notes"));
  EXPECT_EQ(parts[2][0], text(id(2).to_string()));
  EXPECT_EQ(parts[2][1], text("name"));
}

TEST(BackupWorkbookTest, SnapshotOrder) {
  BackupSnapshot snapshot;
  // Labels compare without regard to case or accents: "éponge" and "Eponge" tie and fall back on
  // their ids, and both precede "Zèbre", though in plain byte order "éponge" would come last.
  snapshot.catalog = {item(1, CatalogKind::tag, "Alpha"),
                      item(2, CatalogKind::pathology, "Zèbre"),
                      item(3, CatalogKind::codification, "", "NFFC004"),
                      item(4, CatalogKind::codification, "Arthro", "MZMP001"),
                      item(5, CatalogKind::pathology, "éponge"),
                      item(6, CatalogKind::pathology, "Eponge")};
  // The undated procedure was created last of all, so its first place cannot come from its
  // creation time. Numbers 2 and 5 share both date and time, leaving the id to decide.
  snapshot.procedures = {procedure(1, year{2025} / 3 / 1, at(2025, 3, 1, 10)),
                         procedure(2, year{2025} / 3 / 1, at(2025, 3, 1, 5)),
                         procedure(3, std::nullopt, at(2026, 1, 1)),
                         procedure(4, year{2024} / 12 / 31, at(2025, 6, 1)),
                         procedure(5, year{2025} / 3 / 1, at(2025, 3, 1, 5))};
  TemplateEntry b;
  b.id = id(9);
  b.name = "bassin";
  TemplateEntry a = b;
  a.id = id(8);
  a.name = "Épaule";
  TemplateEntry a2 = b;
  a2.id = id(7);
  a2.name = "Bassin";
  // "bassin" and "Bassin" tie once case is ignored, so id 7 goes before id 9; "Épaule" follows,
  // sorted as an e.
  snapshot.templates = {b, a, a2};
  order_backup_snapshot(snapshot);

  std::vector<std::uint8_t> catalog, procedures, templates;
  for (const auto& entry : snapshot.catalog) catalog.push_back(entry.id.bytes()[15]);
  for (const auto& entry : snapshot.procedures) procedures.push_back(entry.entry.id.bytes()[15]);
  for (const auto& entry : snapshot.templates) templates.push_back(entry.id.bytes()[15]);
  // Pathologies first ("eponge" twice, by id, then "zebre"), codification
  // by "mzmp001 — arthro" before "nffc004", the tag last.
  EXPECT_EQ(catalog, (std::vector<std::uint8_t>{5, 6, 2, 4, 3, 1}));
  // The undated one first; on one date by creation time, then by id.
  EXPECT_EQ(procedures, (std::vector<std::uint8_t>{3, 4, 2, 5, 1}));
  EXPECT_EQ(templates, (std::vector<std::uint8_t>{7, 9, 8}));
}

TEST(BackupWorkbookTest, TimestampsKeepMillisecondsCut) {
  // 40,999,999 ns is one nanosecond short of 41 ms. Rounding would print .041; the expected .040
  // shows the excess is cut.
  const UtcTime time = at(2024, 7, 1, 8 * 3600 + 5 * 60 + 9) + std::chrono::nanoseconds{40'999'999};
  EXPECT_EQ(format_timestamp(time), "2024-07-01T08:05:09.040Z");
  EXPECT_EQ(format_timestamp(at(1970, 1, 1)), "1970-01-01T00:00:00.000Z");
}

TEST(BackupWorkbookTest, AnOverlongListCellIsRefusedWithItsPlace) {
  BackupSnapshot snapshot;
  SnapshotProcedure p = procedure(1, year{2025} / 1 / 1);
  // 200 tags of 200 characters: 40,199 characters with the line feeds.
  for (int i = 0; i < 200; ++i) {
    // The id given here is a placeholder, replaced below. Setting byte 0 as well keeps the tags'
    // ids apart from the procedures' id(1) and id(2), and i stays below 200, so it fits in the
    // last byte.
    CatalogEntry tag = item(0, CatalogKind::tag, std::string(199, 'a') + std::to_string(i % 10));
    crypto::Uuid::Bytes bytes{};
    bytes[0] = 1;
    bytes[15] = static_cast<std::uint8_t>(i);
    tag.id = crypto::Uuid(bytes);
    snapshot.catalog.push_back(tag);
    p.entry.content.tags.push_back(tag.id);
  }
  // The overlong procedure is given last and also has the later date. With the header in row 1 and
  // the 2024 procedure in row 2, it lands in row 3, the row named in the error.
  snapshot.procedures = {procedure(2, year{2024} / 1 / 1), p};
  // Unlike notes, a list cell has no continuation in text_parts, so going past the cell limit
  // fails the whole backup.
  const auto bytes = assemble_backup_workbook(snapshot);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().kind(), BackupError::Kind::kInternal);
  EXPECT_EQ(bytes.error().text(),
            "the file could not be written: sheet procedures, row 3, column tags: the text is "
            "longer than 32767 characters");
}

// Printable ASCII drawn at random, which deflate cannot shrink much.
std::string noise(std::mt19937& random, std::size_t size) {
  // 94 equally likely characters carry about 6.55 bits each, so deflate can bring a byte down to
  // roughly 82% of its size at best: 88 MB to some 73 MB.
  std::uniform_int_distribution<int> letter(33, 126);
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>(letter(random));
  return text;
}

TEST(BackupWorkbookTest, AWorkbookPastTheImportLimitIsRefused) {
  BackupSnapshot snapshot;
  // The fixed seed gives the same notes on each run, and so the same size.
  std::mt19937 random(7);
  // About 88 MB of notes, some 73 MB once deflated: past the file's limit,
  // and first past what an import reads of all the sheets' texts together.
  for (int i = 0; i < 2'700; ++i) {
    // The cast wraps at 256, so ids repeat among the 2,700 procedures; only the volume of text
    // matters to this test.
    SnapshotProcedure p = procedure(static_cast<std::uint8_t>(i), year{2025} / 1 / 1);
    // Each note fills a cell exactly, so none spills into text_parts and the refusal names the
    // procedures sheet.
    p.entry.content.notes = noise(random, 32'767);
    snapshot.procedures.push_back(std::move(p));
  }
  const auto bytes = assemble_backup_workbook(std::move(snapshot));
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().text(),
            "the file could not be written: procedures: the workbook holds too much");
}

TEST(BackupWorkbookTest, AnEncryptedFilePastTheImportLimitIsRefused) {
  // Low costs keep the key derivation quick; the lengths under test do not depend on them.
  const Argon2Costs cheap{8, 1, 1};
  // The file adds 37 header bytes and 41 of sealing to the workbook.
  Bytes workbook(kMaxBackupBytes - 78, 0x50);
  const auto fits = seal_backup_workbook(workbook, "motdepasse", cheap);
  ASSERT_TRUE(fits);
  // 37 and 41 make the 78 bytes taken off above, so this file is exactly at the limit and still
  // accepted. One more byte of workbook, added below, takes it over.
  EXPECT_EQ(fits->size(), kMaxBackupBytes);
  workbook.push_back(0);
  const auto over = seal_backup_workbook(workbook, "motdepasse", cheap);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), BackupError(BackupError::Kind::kInternal,
                                      "the file could not be written: the file is too large"));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
