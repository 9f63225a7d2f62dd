// Years of use: a logbook typed through autosave over five years, measured
// beside the same content saved once (the compact history) and beside a
// bare SQLite table of the same records (the floor).
//
// The history is made from a seed through the core's own operations, in
// process: each procedure starts as a draft and is completed by one-field
// saves (names typed in 2 to 4 saves, notes in steps of 20 to 80
// characters, acts one per save), payments and follow-up notes come 1 to 60
// days later, 2 % of the procedures are deleted and half of those restored,
// 300 catalog items are created as they are first used and some are merged,
// and a template is saved per 100 procedures. A clock advances through the
// five years. The operation sequence's digest is printed so that two runs
// with one seed can be compared. The entries document's full save is stored
// once, at the end of the generation (generator.cpp says why).
//
// Each data folder is generated once and kept under the cache folder, named
// by (seed, size, saves per draft); the measures run on a copy. Every core
// phase runs in a child process of its own (the core holds one state per
// process): generating (the long and the compact history side by side),
// measuring, and the resident-memory probes.
//
// Usage: core_long_history_bench [--size=N] [--seed=N] [--saves=LO-HI]
//          [--cache=DIR] [--reps=N] [--verify]
// The size is 5,000 procedures unless --size or TAVREL_LONG_HISTORY_SIZE
// gives one (200 makes a run of about a minute); the cache folder
// TAVREL_BENCH_CACHE, else tavrel-long-history under the temporary folder.
// --verify generates the seed's history twice (1,000 procedures unless a
// size is given) in a scratch folder and compares the two runs: operation
// digests, content field by field, database sizes within 1 %. Below about
// 1,000 procedures one page of the database is more than 1 % of it, so a
// smaller run can differ by a page with the same content.
// Measures, median of the repetitions:
//   gen per operation the generation's milliseconds per operation
//   db size           the data folder's files
//   unlock            the session opening from the master key, that is the
//                     unlock beyond the PIN key derivation
//   unlock, fresh     the same, once, in a fresh process, as an application
//                     start does it
//   first page        the journal listing and three column facets, first
//                     call after the unlock
//   two filters+sort  a listing filtered on a surgery type and a payment
//                     status, sorted by patient
//   analytics year    the analytics report of the last full year
//   accounting year   the accounting report of the last full year by month
//   save p50/p99      one-field saves of the notes of stored procedures, in
//                     process and through the C entry points (2,000 each)
//   rss unlock/list   VmRSS after malloc_trim(0) in a fresh child process
//                     after the unlock, then after the listing
//   rss after saves   the same in the measuring process after its saves,
//                     the background saves' copies of the documents included
//   1st sync, engine  every document's full save synced to an empty engine
//                     document, engine to engine (no core, no storage)
//   1st sync, core    the same saves synced into a second device (a vault
//                     restored from the recovery code into an empty folder,
//                     so with a device id of its own) through the core's
//                     received-changes path, with its writes; one run
//   rss 2nd device    VmRSS of that device after its first sync
//   merge 2nd device  that device then edits a tenth of the procedures
//                     (follow-up notes typed, a payment), the first one
//                     edits the same tenth (notes typed), and the first
//                     merges the second's history through the
//                     received-changes path; one run. The bench checks that
//                     the tenth holds both devices' edits afterwards.
//   entries save      the entries document's full save, as synced
//   load, ours        that save loaded by our engine in a fresh process: its
//                     time, and malloc's bytes in use (after less before)
//                     per character of the document's text objects; one run
//   load, automerge   the same save loaded by the reference engine (node):
//                     time, JS heap and external memory per character, and
//                     the resident set's growth per character; one run
//   load, yjs         the same content built as a Y.Doc (yjs_load.mjs says
//                     how) loaded from its own encoded update: time, JS heap
//                     and external memory per character; one run
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "long_history/child_process.h"
#include "long_history/content.h"
#include "long_history/floor.h"
#include "long_history/generator.h"
#include "long_history/measures.h"
#include "long_history/memory_probe.h"
#include "long_history/peer_loads.h"
#include "long_history/second_device.h"
#include "long_history/storage_sizes.h"
#include "long_history/support.h"

namespace tavrel::core::long_history {
namespace {

Options parse(int argc, char** argv, std::string& mode, fs::path& folder) {
  Options o;
  std::optional<int> size;
  if (const char* cache = std::getenv("TAVREL_BENCH_CACHE")) o.cache = cache;
  if (const char* given = std::getenv("TAVREL_LONG_HISTORY_SIZE")) size = std::stoi(given);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&a](std::string_view prefix) -> std::optional<std::string> {
      if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
      return std::nullopt;
    };
    if (auto v = value("--size="))
      size = std::stoi(*v);
    else if (auto v = value("--seed="))
      o.seed = std::stoull(*v);
    else if (auto v = value("--reps="))
      o.reps = std::stoi(*v);
    else if (auto v = value("--cache="))
      o.cache = *v;
    else if (auto v = value("--saves=")) {
      o.saves_lo = std::stoi(*v);
      o.saves_hi = std::stoi(v->substr(v->find('-') + 1));
    } else if (a == "--verify") {
      o.verify = true;
    } else if (a.rfind("--", 0) == 0 && i + 1 < argc) {
      mode = a;
      folder = argv[++i];
    }
  }
  if (size)
    o.size = *size;
  else if (o.verify)
    o.size = kVerifySize;
  return o;
}

double number(const std::map<std::string, std::string>& m, const std::string& key) {
  auto found = m.find(key);
  return found == m.end() ? -1.0 : std::stod(found->second);
}

// The loads' memory per character of the document's text.
void per_character(std::map<std::string, std::string>& v) {
  const double chars = number(v, "text_chars");
  if (chars <= 0) return;
  for (const char* key : {"ours_heap_bytes", "ours_rss_bytes", "am_heap_bytes", "am_rss_bytes",
                          "yjs_heap_bytes", "yjs_rss_bytes"}) {
    if (v.count(key)) v[std::string(key) + "_per_char"] = std::to_string(number(v, key) / chars);
  }
}

int parent(const Options& o) {
  const auto [long_folder, compact_folder] = history_folders(o);
  bench::ScratchDir scratch("long-history");
  struct Column {
    std::map<std::string, std::string> values;
    std::string digest;
  };
  std::map<std::string, Column> columns;
  for (const auto& [label, folder] :
       {std::pair{"long", long_folder}, std::pair{"compact", compact_folder}}) {
    Column c;
    std::ifstream in(folder / "digest.txt");
    std::getline(in, c.digest);
    {
      std::istringstream fields(c.digest);
      std::string value;
      double operations = 0, bytes_per_procedure = 0, ms = 0;
      fields >> value >> operations >> bytes_per_procedure >> ms;
      if (operations > 0) c.values["gen_per_op"] = std::to_string(ms / operations);
    }
    const fs::path copy = scratch.path() / label;
    fs::copy(folder, copy, fs::copy_options::recursive);
    c.values["db_size"] = std::to_string(checkpointed_bytes(copy / "data"));
    const fs::path probe = scratch.path() / (std::string(label) + "-resident");
    fs::copy(folder, probe, fs::copy_options::recursive);
    std::vector<std::string> args = {"--measure", copy.string()};
    for (std::string& a : option_args(o)) args.push_back(a);
    c.values["load_measure"] = load_text();
    for (auto& [key, value] : run_child(args)) c.values[key] = value;
    for (auto& [key, value] : run_child({"--resident", probe.string()})) c.values[key] = value;
    // The first sync to an empty device, the second device's own edits and
    // their merge back, each device a process of its own.
    const fs::path first = scratch.path() / (std::string(label) + "-first");
    const fs::path second = scratch.path() / (std::string(label) + "-second");
    const fs::path first_saves = scratch.path() / (std::string(label) + "-first-saves");
    const fs::path second_saves = scratch.path() / (std::string(label) + "-second-saves");
    fs::copy(folder, first, fs::copy_options::recursive);
    fs::create_directories(second);
    auto with_options = [&o](std::vector<std::string> tail) {
      std::vector<std::string> args = option_args(o);
      args.insert(args.end(), tail.begin(), tail.end());
      return args;
    };
    c.values["load_sync"] = load_text();
    for (const auto& tail :
         {std::vector<std::string>{"--export", first.string(), first_saves.string()},
          std::vector<std::string>{"--second", second.string(), first.string(),
                                   first_saves.string(), second_saves.string()},
          std::vector<std::string>{"--merge", first.string(), second_saves.string()}}) {
      for (auto& [key, value] : run_child(with_options(tail))) c.values[key] = value;
    }
    // The entries document's full save as the first device exported it,
    // loaded by the three engines.
    c.values["load_peers"] = load_text();
    for (auto& [key, value] : peer_loads(first_saves / "procedure_log.entries.bin", scratch.path()))
      c.values[key == "save_bytes" ? "entries_save" : key] = value;
    per_character(c.values);
    columns[label] = std::move(c);
  }
  const std::string load_floor = load_text();
  const auto floor = floor_measures(o, scratch.path());
  std::printf("long history, %d procedures, seed %llu, %d-%d saves per draft\n", o.size,
              static_cast<unsigned long long>(o.seed), o.saves_lo, o.saves_hi);
  std::printf("long:    digest ops bytes/procedure gen-ms = %s\n", columns["long"].digest.c_str());
  std::printf("compact: digest ops bytes/procedure gen-ms = %s\n",
              columns["compact"].digest.c_str());
  std::printf("load: long %s; compact %s; floor %s\n",
              columns["long"].values["load_measure"].c_str(),
              columns["compact"].values["load_measure"].c_str(), load_floor.c_str());
  const std::string heading = "measure (median of " + std::to_string(o.reps) + ")";
  std::printf("%-26s %12s %12s %12s %8s\n", heading.c_str(), "long", "compact", "floor",
              "long/cmp");
  const char* const rows[][2] = {{"gen_per_op", "gen per operation (ms)"},
                                 {"db_size", "db size (MiB)"},
                                 {"unlock", "unlock (ms)"},
                                 {"unlock_fresh", "unlock, fresh (ms)"},
                                 {"first_page", "first page+facets (ms)"},
                                 {"two_filters", "two filters+sort (ms)"},
                                 {"analytics", "analytics year (ms)"},
                                 {"accounting", "accounting year (ms)"},
                                 {"save_p50", "save p50 (ms)"},
                                 {"save_p99", "save p99 (ms)"},
                                 {"bridge_p50", "bridge save p50 (ms)"},
                                 {"bridge_p99", "bridge save p99 (ms)"},
                                 {"rss_unlock", "rss unlock (MiB)"},
                                 {"rss_list", "rss unlock+list (MiB)"},
                                 {"rss_saves", "rss after saves (MiB)"},
                                 {"sync_engine", "1st sync, engine (ms)"},
                                 {"sync_core", "1st sync, core (ms)"},
                                 {"second_rss", "rss 2nd device (MiB)"},
                                 {"merge", "merge 2nd device (ms)"},
                                 {"entries_save", "entries save (MiB)"},
                                 {"ours_load_ms", "load, ours (ms)"},
                                 {"ours_heap_bytes_per_char", "load, ours (B/char)"},
                                 {"ours_rss_bytes_per_char", "load, ours rss (B/char)"},
                                 {"am_load_ms", "load, automerge (ms)"},
                                 {"am_heap_bytes_per_char", "load, automerge (B/char)"},
                                 {"am_rss_bytes_per_char", "load, automerge rss (B/char)"},
                                 {"yjs_load_ms", "load, yjs (ms)"},
                                 {"yjs_heap_bytes_per_char", "load, yjs (B/char)"},
                                 {"yjs_rss_bytes_per_char", "load, yjs rss (B/char)"}};
  for (const auto& [key, label] : rows) {
    double l = number(columns["long"].values, key), c = number(columns["compact"].values, key);
    auto f = floor.find(key);
    double fl = f == floor.end() ? -1.0 : f->second;
    const std::string name = key;
    if (name == "db_size" || name == "entries_save") {
      l /= 1048576.0;
      c /= 1048576.0;
      fl /= 1048576.0;
    }
    char floor_text[32] = "-";
    if (fl >= 0) std::snprintf(floor_text, sizeof floor_text, "%.2f", fl);
    std::printf("%-26s %12.2f %12.2f %12s %8.2f\n", label, l, c, floor_text, c > 0 ? l / c : 0.0);
  }
  for (const char* label : {"long", "compact"}) {
    auto& v = columns[label].values;
    std::printf(
        "%s: first sync %s messages, %s bytes (saves %s bytes, engine %s bytes); second device: "
        "%s rows, its edits %s ms; merge %s messages, %s bytes; shared tenth %s, with both "
        "devices' edits %s; load at the sync %s\n",
        label, v["sync_core_messages"].c_str(), v["sync_core_bytes"].c_str(),
        v["saves_bytes"].c_str(), v["sync_engine_bytes"].c_str(), v["second_rows"].c_str(),
        v["second_edits"].c_str(), v["merge_messages"].c_str(), v["merge_bytes"].c_str(),
        v["shared"].c_str(), v["shared_both"].c_str(), v["load_sync"].c_str());
    std::printf(
        "%s: entries document %s text characters (%s scalar strings); yjs typed %s characters "
        "in %s transactions, its update %s bytes; load at the loads %s\n",
        label, v["text_chars"].c_str(), v["scalar_strings"].c_str(), v["yjs_text_chars"].c_str(),
        v["yjs_transactions"].c_str(), v["yjs_update_bytes"].c_str(), v["load_peers"].c_str());
  }
  std::printf("rows listed: long %s, compact %s\n", columns["long"].values["rows"].c_str(),
              columns["compact"].values["rows"].c_str());
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}

}  // namespace
}  // namespace tavrel::core::long_history

int main(int argc, char** argv) {
  using namespace tavrel::core::long_history;
  std::string mode;
  fs::path folder;
  const Options o = parse(argc, argv, mode, folder);
  if (mode == "--generate") return generate(o, folder, false);
  if (mode == "--generate-compact") return generate(o, folder, true);
  if (mode == "--measure") return measure(o, folder);
  if (mode == "--resident") return resident(folder);
  if (mode == "--engine-load") return engine_load(folder);
  if (mode == "--content") return dump_content(folder);
  if (mode == "--export") return export_first(o, folder, argv[argc - 1]);
  if (mode == "--second")
    return second_device(o, argv[argc - 3], folder, argv[argc - 2], argv[argc - 1]);
  if (mode == "--merge") return merge_second(o, folder, argv[argc - 1]);
  if (o.verify) return verify(o);
  return parent(o);
}
