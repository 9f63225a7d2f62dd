// Workloads over one backup workbook of N procedures (each with a tag, two
// surgery types, two acts, a payment and notes; 56 catalog items), N =
// 10,000 and 29,000 (near the import's budget of rows for all the sheets
// together: four rows a procedure) side by side:
//   Import/empty_logbook/N import_backup_file into a new session each time
//                          (reading, planning and the batched writes);
//                          counters, from /proc/self/status around the
//                          import (the peak is reset before it):
//                          transient_mib  peak resident memory during the
//                                         import above the memory before it
//                          kept_mib       resident memory after it above the
//                                         memory before it (the imported
//                                         records the session keeps)
//   Read/ours              read_backup_workbook alone
//   Read/openpyxl          openpyxl.load_workbook(read_only=True) of the same
//                          file, every row of every sheet read, timed inside
//                          Python (its start-up is left out), the baseline
//                          Each import is then checked: every document it
//                          filled, loaded again from the file, has the
//                          heads of the one in memory. Printed after the
//                          runs: the full saves the imports' writes
//                          made, and a digest (FNV-1a) of the backup
//                          workbook written back from the imported
//                          stores, the same whatever the stores' save
//                          policy.
// After the runs, prints the workbook's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core_bench_fixture.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/document_registry.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/backup/backup_import.h"
#include "modules/procedure_log/application/backup/backup_snapshot.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "modules/procedure_log/application/backup/backup_workbook_reading.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"

namespace {

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;
using tavrel::core::bench::sample_id;

constexpr int kProcedures = 10'000;
constexpr int kBudgetProcedures = 29'000;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
double status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size()));
  }
  return -1;
}

std::map<int, std::uint64_t> written_back_digests;

std::uint64_t fnv1a(const Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Whether every document of `session` loads from the file with the heads
// it has in memory.
bool stored_as_in_memory(const Session& session) {
  for (const auto& [name, handle] : session.documents->documents) {
    std::vector<crdt::ChangeHash> heads;
    crdt::ActorId actor;
    {
      DocumentLock lock(handle.state->mutex);
      heads = handle.state->state.document.heads();
      actor = handle.state->state.document.actor();
    }
    auto loaded = load_document(session.store, name, actor);
    if (!loaded || loaded->heads() != heads) {
      std::fprintf(stderr, "%s does not load as it is in memory\n", name.c_str());
      return false;
    }
  }
  return true;
}

// Sets the peak resident memory back to the current one.
void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

class FixedClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{std::chrono::year{2026} / 12 / 15};
  }
  std::chrono::year_month_day today() const override { return std::chrono::year{2026} / 12 / 15; }
};

const Bytes& backup_bytes(int procedures = kProcedures) {
  static std::map<int, Bytes> made_bytes;
  auto found = made_bytes.find(procedures);
  if (found != made_bytes.end()) return found->second;
  const Bytes bytes = [procedures] {
    BackupSnapshot snapshot;
    const auto add = [&](int count, std::uint8_t kind_byte, CatalogKind kind, bool code) {
      for (int n = 0; n < count; ++n) {
        CatalogEntry item;
        item.id = sample_id(n, kind_byte);
        item.kind = kind;
        item.label = "Valeur " + std::to_string(kind_byte) + "-" + std::to_string(n);
        if (code) item.code = "QZFA" + std::to_string(100 + n);
        snapshot.catalog.push_back(item);
      }
    };
    add(7, 2, CatalogKind::tag, false);
    add(13, 3, CatalogKind::surgeryType, false);
    add(19, 4, CatalogKind::codification, true);
    add(17, 6, CatalogKind::pathology, false);
    for (int n = 0; n < procedures; ++n) {
      SnapshotProcedure p;
      p.entry = tavrel::core::bench::sample_procedure(n);
      p.surgery_date = p.entry.content.surgery_date;
      snapshot.procedures.push_back(std::move(p));
    }
    auto made = assemble_backup_workbook(snapshot);
    if (!made) std::abort();
    return *made;
  }();
  return made_bytes.emplace(procedures, bytes).first->second;
}

const std::string& backup_file() {
  static tavrel::core::bench::ScratchDir dir("backup-import-bench");
  static const std::string path = [] {
    const std::string file = (dir.path() / "backup.xlsx").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(backup_bytes().data()),
               static_cast<std::streamsize>(backup_bytes().size()));
    return file;
  }();
  return path;
}

void BM_ImportIntoEmptyLogbook(benchmark::State& state) {
  const int procedures = static_cast<int>(state.range(0));
  const Bytes& bytes = backup_bytes(procedures);
  double transient = 0;
  double kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<tavrel::core::bench::ScratchDir>("backup-import-target");
    auto core_state = open_core_state({dir->path().string(), "linux", "Banc"},
                                      std::make_shared<FixedClock>(), nullptr);
    if (!core_state) std::abort();
    std::array<std::uint8_t, 32> key{};
    key.fill(0x11);
    vault::VaultId vault_id{};
    vault_id.fill(0x22);
    if (!open_session(**core_state, vault::MasterKey(key), vault_id)) std::abort();
    BackupService service = backup_service(*(*core_state)->session.current()->services);
    reset_peak_rss();
    const double before = status_kib("VmRSS");
    state.ResumeTiming();
    auto report = import_backup_file(service, bytes, std::nullopt);
    if (!report || report->procedures_added != static_cast<std::uint32_t>(procedures)) {
      if (!report) {
        std::fprintf(
            stderr, "import: %s\n",
            core_error_from_procedure_log(std::move(report).error()).detail.value_or("").c_str());
      }
      state.SkipWithError("the import failed");
      break;
    }
    state.PauseTiming();
    transient = (status_kib("VmHWM") - before) / 1024.0;
    kept = (status_kib("VmRSS") - before) / 1024.0;
    const Session& session = *(*core_state)->session.current();
    if (!stored_as_in_memory(session)) std::abort();
    auto written_back = write_backup_workbook(service);
    if (!written_back) std::abort();
    written_back_digests[procedures] = fnv1a(*written_back);
    core_state->reset();
    dir.reset();
    state.ResumeTiming();
  }
  state.counters["transient_mib"] = transient;
  state.counters["kept_mib"] = kept;
}

void BM_ReadOurs(benchmark::State& state) {
  const Bytes& bytes = backup_bytes();
  for (auto _ : state) {
    auto contents = read_backup_workbook(bytes, UtcTime{});
    if (!contents) {
      state.SkipWithError("the reading failed");
      break;
    }
    benchmark::DoNotOptimize(contents->procedures.data());
  }
}

void BM_ReadOpenpyxl(benchmark::State& state) {
  const std::string command = std::string(TAVREL_BENCH_PYTHON3) +
                              " -c \"import sys, time, openpyxl\n"
                              "start = time.perf_counter()\n"
                              "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                              "cells = sum(len(row) for sheet in book.worksheets for row in "
                              "sheet.iter_rows(values_only=True))\n"
                              "print(time.perf_counter() - start)\" '" +
                              backup_file() + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe == nullptr || std::fscanf(pipe, "%lf", &seconds) != 1 || pclose(pipe) != 0) {
      state.SkipWithError("openpyxl did not run");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

BENCHMARK(BM_ImportIntoEmptyLogbook)
    ->Name("Import/empty_logbook")
    ->Arg(kProcedures)
    ->Arg(kBudgetProcedures)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOurs)->Name("Read/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOpenpyxl)->Name("Read/openpyxl")->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("backup workbook: %zu procedures, %zu bytes\n", static_cast<std::size_t>(kProcedures),
              backup_bytes().size());
  const BackgroundSaveCounts counts = background_save_counts();
  std::printf("document saves: %llu by a worker (%llu committed, %llu waited for), %llu in line\n",
              static_cast<unsigned long long>(counts.started),
              static_cast<unsigned long long>(counts.committed),
              static_cast<unsigned long long>(counts.waited),
              static_cast<unsigned long long>(counts.built_in_line));
  for (const auto& [procedures, digest] : written_back_digests) {
    std::printf("written back after importing %d procedures: %016llx\n", procedures,
                static_cast<unsigned long long>(digest));
  }
  return 0;
}
