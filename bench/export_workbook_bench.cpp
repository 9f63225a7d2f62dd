// Workloads, each over the tables of a logbook of N procedures (N = 10,000):
// a "procedures" sheet of 31 columns (ids, dates and names as texts, lists
// with line feeds, amounts, integers, booleans, notes of 0 to 400
// characters), an "acts" sheet of 2 rows per procedure (9 columns) and a
// "payments" sheet of 1.5 per procedure (6 columns).
//   Workbook/ours          render_workbook of those tables (in memory)
//   Workbook/libxlsxwriter libxlsxwriter writing the same cells with the same
//                          formats (shared strings, temporary files), the
//                          baseline
//   Argon2id/backup_costs  one derivation at the costs of new backups
//                          (64 MiB, 3 passes, 1 lane)
//   EncryptedBackup/seal   write_encrypted_backup of the rendered workbook
//   BackupWorkbook/ours    assemble_backup_workbook of a snapshot of the same
//                          size (tables, rendering and the import limits)
//   BackupWorkbook/libxlsxwriter  the snapshot's tables through libxlsxwriter
//   ProcedureExport/ours   the journal and acts tables of the priced logbook
//                          and the four statistics tables of its analytics
//                          report (2025 against 2024), built and rendered
//   ProcedureExport/libxlsxwriter  the same tables through libxlsxwriter
// After the runs, prints the build flags and the workbook's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/vault/argon2id_key.h"
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/export/procedure_export_tables.h"
#include "modules/procedure_log/application/export/statistics_tables.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/application/export_tables/workbook_rendering.h"

#ifdef TAVREL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

constexpr std::size_t kProcedures = 10'000;

std::string uuid_text(std::mt19937_64& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    out += kHex[random() % 16];
  }
  return out;
}

const std::vector<ExportTable>& logbook_tables() {
  static const std::vector<ExportTable> tables = [] {
    std::mt19937_64 random(42);
    ExportTable procedures{.title = "procedures", .columns = {}, .rows = {}, .autofilter = true};
    for (int c = 0; c < 31; ++c) procedures.columns.push_back("column_" + std::to_string(c));
    ExportTable acts{.title = "procedure_acts",
                     .columns = {"procedure_id", "position", "code", "label", "activity", "phase",
                                 "modifiers", "association", "side"},
                     .rows = {},
                     .autofilter = true};
    ExportTable payments{
        .title = "procedure_payments",
        .columns = {"procedure_id", "payment_id", "date", "reference", "amount", "kind"},
        .rows = {},
        .autofilter = true};
    const std::string words = "Suivi post-opératoire sans particularité, pansement à J7. ";
    for (std::size_t p = 0; p < kProcedures; ++p) {
      const std::string id = uuid_text(random);
      std::vector<ExportCell> row;
      row.emplace_back(cell::Text{id});
      row.emplace_back(cell::Text{"2025-03-" + std::to_string(10 + p % 18)});
      row.emplace_back(cell::Text{"Dupont-" + std::to_string(p)});
      row.emplace_back(cell::Text{"Jean"});
      row.emplace_back(cell::Text{"1961-07-14"});
      row.emplace_back(cell::Text{"male"});
      row.emplace_back(cell::Text{"Urgence\nHôpital"});
      row.emplace_back(cell::Text{"Fracture du poignet"});
      row.emplace_back(cell::Text{"left"});
      row.emplace_back(cell::Text{"Ostéosynthèse\nArthroscopie"});
      row.emplace_back(cell::Text{"left\n-"});
      row.emplace_back(cell::Text{"Laboratoire Nord"});
      row.emplace_back(cell::Integer{static_cast<std::int64_t>(30 + p % 90)});
      row.emplace_back(cell::Amount{static_cast<std::int64_t>(p % 7) * 1250});
      row.emplace_back(cell::Text{"standard"});
      row.emplace_back(cell::Boolean{p % 9 == 0});
      row.emplace_back(cell::Empty{});
      row.emplace_back(cell::Boolean{p % 2 == 0});
      row.emplace_back(cell::Boolean{p % 3 == 0});
      row.emplace_back(cell::Text{"MZMP001"});
      std::string notes;
      for (std::size_t k = 0; k < p % 7; ++k) notes += words;
      if (notes.empty()) {
        row.emplace_back(cell::Empty{});
      } else {
        row.emplace_back(cell::Text{notes});
      }
      row.emplace_back(cell::Boolean{false});
      for (int c = 0; c < 7; ++c) row.emplace_back(cell::Empty{});
      row.emplace_back(cell::Text{"2025-03-14T09:26:53.589Z"});
      row.emplace_back(cell::Text{"2025-03-15T10:00:00.000Z"});
      procedures.rows.push_back(std::move(row));
      for (int a = 0; a < 2; ++a) {
        std::vector<ExportCell> act;
        act.emplace_back(cell::Text{id});
        act.emplace_back(cell::Integer{a + 1});
        act.emplace_back(cell::Text{"MZMP001"});
        act.emplace_back(cell::Text{"Ostéosynthèse d'une fracture du radius"});
        act.emplace_back(cell::Integer{1});
        act.emplace_back(cell::Integer{0});
        act.emplace_back(cell::Text{"J"});
        act.emplace_back(cell::Integer{a + 1});
        act.emplace_back(cell::Text{"left"});
        acts.rows.push_back(std::move(act));
      }
      for (std::size_t k = 0; k < 1 + p % 2; ++k) {
        std::vector<ExportCell> payment;
        payment.emplace_back(cell::Text{id});
        payment.emplace_back(cell::Text{uuid_text(random)});
        payment.emplace_back(cell::Text{"2025-04-01"});
        payment.emplace_back(cell::Text{"Chèque 12345"});
        payment.emplace_back(cell::Amount{5000});
        payment.emplace_back(cell::Text{"ccam"});
        payments.rows.push_back(std::move(payment));
      }
    }
    std::vector<ExportTable> all;
    all.push_back(std::move(procedures));
    all.push_back(std::move(acts));
    all.push_back(std::move(payments));
    return all;
  }();
  return tables;
}

std::size_t cell_count() {
  std::size_t cells = 0;
  for (const ExportTable& table : logbook_tables()) {
    cells += table.columns.size();
    for (const auto& row : table.rows) cells += row.size();
  }
  return cells;
}

std::size_t last_workbook_size = 0;

void BM_WorkbookOurs(benchmark::State& state) {
  const auto& tables = logbook_tables();
  for (auto _ : state) {
    auto bytes = render_workbook(tables, "yyyy-mm-dd");
    if (!bytes) state.SkipWithError("rendering failed");
    last_workbook_size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  state.counters["cells"] = static_cast<double>(cell_count());
  state.counters["bytes"] = static_cast<double>(last_workbook_size);
}
BENCHMARK(BM_WorkbookOurs)->Name("Workbook/ours")->Unit(benchmark::kMillisecond);

#ifdef TAVREL_HAVE_XLSXWRITER
// The same cells, formats and sheet layout through libxlsxwriter, saved to a
// file in the temporary folder (it can write nowhere else).
struct XlsxWriterCells {
  lxw_worksheet* sheet;
  lxw_format* amount;
  lxw_format* duration;
  lxw_format* ratio;
  lxw_format* percent;
  lxw_format* date;
  lxw_row_t row;
  lxw_col_t column;
  void operator()(const cell::Empty&) const {}
  void operator()(const cell::Text& c) const {
    worksheet_write_string(sheet, row, column, c.value.c_str(), nullptr);
  }
  void operator()(const cell::Date& c) const {
    lxw_datetime when{static_cast<int>(c.value.year()),
                      static_cast<int>(unsigned(c.value.month())),
                      static_cast<int>(unsigned(c.value.day())),
                      0,
                      0,
                      0};
    worksheet_write_datetime(sheet, row, column, &when, date);
  }
  void operator()(const cell::Integer& c) const {
    worksheet_write_number(sheet, row, column, static_cast<double>(c.value), nullptr);
  }
  void operator()(const cell::Amount& c) const {
    worksheet_write_number(sheet, row, column, static_cast<double>(c.cents) / 100, amount);
  }
  void operator()(const cell::Duration& c) const {
    worksheet_write_number(sheet, row, column, static_cast<double>(c.minutes) / 1440, duration);
  }
  void operator()(const cell::Ratio& c) const {
    worksheet_write_number(sheet, row, column, c.value, ratio);
  }
  void operator()(const cell::Percent& c) const {
    worksheet_write_number(sheet, row, column, c.hundredths / 10000.0, percent);
  }
  void operator()(const cell::Boolean& c) const {
    worksheet_write_boolean(sheet, row, column, c.value, nullptr);
  }
};

// Writes `tables` through libxlsxwriter into `path`; false when it fails.
bool write_with_libxlsxwriter(const std::vector<ExportTable>& tables, const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_format* header = workbook_add_format(book);
  format_set_bold(header);
  const auto number = [&](const char* code) {
    lxw_format* f = workbook_add_format(book);
    format_set_num_format(f, code);
    return f;
  };
  lxw_format* amount = number("#,##0.00 \"€\"");
  lxw_format* duration = number("[h]:mm");
  lxw_format* ratio = number("0.0%");
  lxw_format* percent = number("0.00%");
  lxw_format* date = number("yyyy-mm-dd");
  for (const ExportTable& table : tables) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, table.title.c_str());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.columns[c].c_str(), header);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const auto& row = table.rows[r];
      for (std::size_t c = 0; c < row.size(); ++c) {
        std::visit(XlsxWriterCells{sheet, amount, duration, ratio, percent, date,
                                   static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c)},
                   row[c]);
      }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.rows.size()),
                         static_cast<lxw_col_t>(table.columns.size() - 1));
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void run_libxlsxwriter(benchmark::State& state, const std::vector<ExportTable>& tables) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "export_workbook_bench.xlsx").string();
  for (auto _ : state) {
    if (!write_with_libxlsxwriter(tables, path)) state.SkipWithError("libxlsxwriter failed");
  }
  std::filesystem::remove(path);
}

void BM_WorkbookLibxlsxwriter(benchmark::State& state) {
  run_libxlsxwriter(state, logbook_tables());
  state.counters["cells"] = static_cast<double>(cell_count());
}
BENCHMARK(BM_WorkbookLibxlsxwriter)->Name("Workbook/libxlsxwriter")->Unit(benchmark::kMillisecond);
#endif

// A logbook of kProcedures procedures as the backup reads it: each with two
// acts, one or two payments, references to a small catalog and notes of 0 to
// 400 characters.
const BackupSnapshot& logbook_snapshot() {
  static const BackupSnapshot snapshot = [] {
    std::mt19937_64 random(7);
    const auto next_id = [&] {
      crypto::Uuid::Bytes bytes{};
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      return crypto::Uuid(bytes);
    };
    BackupSnapshot s;
    const auto add_item = [&](CatalogKind kind, std::string label,
                              std::optional<std::string> code) {
      CatalogEntry item;
      item.id = next_id();
      item.kind = kind;
      item.label = std::move(label);
      item.code = std::move(code);
      s.catalog.push_back(item);
      return item.id;
    };
    const crypto::Uuid tag = add_item(CatalogKind::tag, "Urgent", std::nullopt);
    const crypto::Uuid pathology =
        add_item(CatalogKind::pathology, "Fracture du radius", std::nullopt);
    const crypto::Uuid surgery = add_item(CatalogKind::surgeryType, "Ostéosynthèse", std::nullopt);
    const crypto::Uuid act =
        add_item(CatalogKind::codification, "Ostéosynthèse d'une fracture du radius", "MZMP001");
    const std::string words = "Suites simples, revu à J+15; consolidation en cours. ";
    for (std::size_t p = 0; p < kProcedures; ++p) {
      SnapshotProcedure procedure;
      ProcedureEntry& e = procedure.entry;
      e.id = next_id();
      e.content.surgery_date = std::chrono::year{2025} / 1 / 1;
      procedure.surgery_date = e.content.surgery_date;
      e.content.last_name = "Lefèvre";
      e.content.first_name = "Éloïse";
      e.content.tags = {tag};
      e.content.pathologies = {pathology};
      e.content.surgery_types = {{surgery, LimbSide::left}};
      e.content.duration = 45;
      e.content.over_fee = 12'500;
      for (std::size_t k = 0; k < p % 7; ++k) e.content.notes += words;
      e.content.acts = {EntryAct{act, 1, 0, {'J'}, AssociationCode::principal, LimbSide::left},
                        EntryAct{act, 1, 0, {}, AssociationCode::half, std::nullopt}};
      for (std::size_t k = 0; k < 1 + p % 2; ++k) {
        e.content.payments.push_back(
            {next_id(), e.content.surgery_date, "Chèque 12345", 5000, PaymentKind::ccam});
      }
      s.procedures.push_back(std::move(procedure));
    }
    return s;
  }();
  return snapshot;
}

void BM_BackupWorkbookOurs(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BackupSnapshot snapshot = logbook_snapshot();
    state.ResumeTiming();
    auto bytes = assemble_backup_workbook(std::move(snapshot));
    if (!bytes) state.SkipWithError("assembly failed");
    benchmark::DoNotOptimize(bytes->data());
  }
}
BENCHMARK(BM_BackupWorkbookOurs)->Name("BackupWorkbook/ours")->Unit(benchmark::kMillisecond);

// The priced procedures of the same logbook, each act priced at 60 euros.
const std::vector<PricedEntry>& priced_logbook() {
  static const std::vector<PricedEntry> priced = [] {
    std::vector<PricedEntry> out;
    for (const SnapshotProcedure& procedure : logbook_snapshot().procedures) {
      PricedEntry entry{&procedure.entry, {}};
      entry.pricing.total = 12'000;
      entry.pricing.payments.priced = true;
      entry.pricing.payments.ccam_cents = 12'000;
      entry.pricing.payments.received_cents = 5'000;
      for (std::size_t a = 0; a < procedure.entry.content.acts.size(); ++a) {
        EntryLine line;
        line.code = "MZMP001";
        line.priced.base_amount = 6'000;
        line.priced.association_rate = 1'000;
        line.priced.final_amount = 6'000;
        line.priced.billable = true;
        entry.pricing.lines.push_back(line);
      }
      out.push_back(std::move(entry));
    }
    return out;
  }();
  return priced;
}

// The stored procedures of the same logbook, as the analytics report reads
// them.
const std::vector<ProcedureEntry>& logbook_entries() {
  static const std::vector<ProcedureEntry> entries = [] {
    std::vector<ProcedureEntry> out;
    for (const SnapshotProcedure& procedure : logbook_snapshot().procedures) {
      out.push_back(procedure.entry);
    }
    return out;
  }();
  return entries;
}

// The report of 2025 against 2024 over the logbook, each procedure priced as
// in priced_logbook().
AnalyticsReport logbook_report(const CatalogIndex& catalogs) {
  const EntryPricer pricer = [](const ProcedureEntry& entry) {
    ProcedurePricing pricing;
    pricing.summary.priced = true;
    pricing.summary.ccam_cents = 12'000;
    pricing.summary.over_fee_cents = entry.content.over_fee.value_or(0);
    pricing.summary.received_cents = 5'000;
    return pricing;
  };
  const RedevanceSchedule redevance{1'500, {}};
  const AnalyticsCriteria criteria{
      {},
      {std::chrono::year{2025} / 1 / 1, std::chrono::year{2025} / 12 / 31},
      true,
      Comparison::previousYear};
  return build_analytics_report(logbook_entries(), catalogs, criteria,
                                std::chrono::year{2025} / 6 / 1,
                                AnalyticsPricing{pricer, redevance, true});
}

// The six tables of a workbook export: journal, acts and the four
// statistics tables.
std::vector<ExportTable> export_tables() {
  const CatalogIndex catalogs = index_catalog_items(logbook_snapshot().catalog);
  const ExportLabelSlots labels(kExportLabelSlotCount, "Libellé");
  std::vector<ExportTable> tables;
  tables.push_back(
      build_journal_table(priced_logbook(), catalogs, std::chrono::year{2025} / 6 / 1, labels));
  tables.push_back(build_acts_table(priced_logbook(), catalogs, labels));
  const AnalyticsReport report = logbook_report(catalogs);
  tables.push_back(build_summary_table(report, labels));
  tables.push_back(build_breakdown_table(report, labels));
  tables.push_back(build_durations_table(report.durations, labels));
  tables.push_back(build_trend_table(report, labels));
  const char* const titles[] = {"Interventions", "Actes",  "Synthèse",
                                "Répartitions",  "Durées", "Évolution"};
  for (std::size_t i = 0; i < tables.size(); ++i) tables[i].title = titles[i];
  return tables;
}

void BM_ProcedureExportOurs(benchmark::State& state) {
  // The priced logbook is made once, before the clock starts: the tables are
  // built from it in every iteration.
  benchmark::DoNotOptimize(priced_logbook().data());
  benchmark::DoNotOptimize(logbook_entries().data());
  for (auto _ : state) {
    auto bytes = render_export_tables(export_tables(), true, ",", "dd/mm/yyyy");
    if (!bytes) state.SkipWithError("rendering failed");
    benchmark::DoNotOptimize(bytes->data());
  }
}
BENCHMARK(BM_ProcedureExportOurs)->Name("ProcedureExport/ours")->Unit(benchmark::kMillisecond);

#ifdef TAVREL_HAVE_XLSXWRITER
void BM_BackupWorkbookLibxlsxwriter(benchmark::State& state) {
  run_libxlsxwriter(state, backup_workbook_tables(logbook_snapshot()));
}
BENCHMARK(BM_BackupWorkbookLibxlsxwriter)
    ->Name("BackupWorkbook/libxlsxwriter")
    ->Unit(benchmark::kMillisecond);

void BM_ProcedureExportLibxlsxwriter(benchmark::State& state) {
  run_libxlsxwriter(state, export_tables());
}
BENCHMARK(BM_ProcedureExportLibxlsxwriter)
    ->Name("ProcedureExport/libxlsxwriter")
    ->Unit(benchmark::kMillisecond);
#endif

void BM_Argon2idBackupCosts(benchmark::State& state) {
  const std::string password = "correct horse battery";
  const std::uint8_t salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    auto key = vault::argon2id_key(text_bytes(password), salt, kNewBackupCosts.memory_kib,
                                   kNewBackupCosts.iterations, kNewBackupCosts.lanes);
    if (!key) state.SkipWithError("argon2id failed");
    benchmark::DoNotOptimize(key->data());
  }
}
BENCHMARK(BM_Argon2idBackupCosts)->Name("Argon2id/backup_costs")->Unit(benchmark::kMillisecond);

void BM_EncryptedBackupSeal(benchmark::State& state) {
  const auto workbook = render_workbook(logbook_tables(), "yyyy-mm-dd");
  for (auto _ : state) {
    auto file = write_encrypted_backup(*workbook, "correct horse battery", kNewBackupCosts);
    if (!file) state.SkipWithError("sealing failed");
    benchmark::DoNotOptimize(file->data());
  }
}
BENCHMARK(BM_EncryptedBackupSeal)->Name("EncryptedBackup/seal")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("build: %s\nworkbook: %zu bytes, %zu cells\n", TAVREL_BUILD_FLAGS, last_workbook_size,
              cell_count());
  return 0;
}
