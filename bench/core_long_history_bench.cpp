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
// with one seed can be compared.
//
// Each data folder is generated once and kept under the cache folder, named
// by (seed, size, saves per draft); the measures run on a copy. Every core
// phase runs in a child process of its own (the core holds one state per
// process): generating, measuring, and the resident-memory probe, which
// only unlocks and lists.
//
// Usage: core_long_history_bench [--size=1000|5000|20000] [--seed=N]
//          [--saves=LO-HI] [--cache=DIR] [--reps=N] [--verify]
// --verify generates the seed's history twice (1,000 procedures unless a
// size is given) in a scratch folder and compares the two runs: operation
// digests, content field by field, database sizes within 1 %. Below about
// 1,000 procedures one page of the database is more than 1 % of it, and how
// many chunks follow the last full save depends on when the background save
// ended, so a smaller run can differ by a page with the same content.
// Measures, median of the repetitions:
//   db size           the data folder's files
//   unlock            the session opening from the master key, that is the
//                     unlock beyond the PIN key derivation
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
#include <malloc.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core_bench_fixture.h"
// After the fixture, whose dates are the procedure log's.
#include "api/accounting.h"
#include "api/analytics.h"
#include "api/billing.h"
#include "api/catalog.h"
#include "api/procedure_log.h"
#include "api/vault.h"
#include "bare_sqlite_table.h"
#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "bridge_mailbox.h"
#include "crdt/crdt.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_mutex.h"
#include "foundation/documents/document_registry.h"
#include "foundation/documents/received_changes.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "interop/shared_runtime.h"
#include "orvane_core.h"

namespace tavrel::core {
namespace {

namespace fs = std::filesystem;
using namespace procedure_log;
using Steady = std::chrono::steady_clock;

constexpr std::string_view kPin = "582064";
constexpr int kSaveSamples = 2'000;
constexpr std::int32_t kSaveProcedureOperation = 86;
constexpr std::int64_t kDayMs = 86'400'000;
// 2021-01-04 08:00 UTC, the first day of the five years.
constexpr std::int64_t kStartMs = 1'609'747'200'000;
constexpr std::int64_t kFiveYearsMs = 1826 * kDayMs;
constexpr int kLastFullYear = 2025;

struct Options {
  int size = 5'000;
  std::uint64_t seed = 20'210'104;
  int saves_lo = 15;
  int saves_hi = 25;
  int reps = 5;
  fs::path cache = fs::temp_directory_path() / "tavrel-long-history";
  // --verify: two runs of the seed compared; kVerifySize procedures unless
  // a size is given.
  bool verify = false;
};

constexpr int kVerifySize = 1000;

// ---- the advancing clock ----
// Unlike the core's clocks it moves: the generator sets it forward, never back,
// between operations; the core only reads it.

class BenchClock final : public core::Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms_.load()));
  }
  std::chrono::year_month_day today() const override {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
  }
  void set(std::int64_t ms) { ms_.store(std::max(ms, ms_.load())); }
  std::int64_t ms() const { return ms_.load(); }

 private:
  std::atomic<std::int64_t> ms_{kStartMs};
};

core::CalendarDate calendar(std::int64_t ms) {
  const std::chrono::year_month_day d(std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms))));
  return {static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
          static_cast<unsigned>(d.day())};
}

// ---- the seeded plan ----

// mt19937_64's sequence is fixed by the standard; the ranges below are taken
// by modulo so that the plan is the same on every library.
struct Rng {
  std::mt19937_64 engine;
  explicit Rng(std::uint64_t seed) : engine(seed) {}
  std::uint64_t below(std::uint64_t n) { return engine() % n; }
  int range(int lo, int hi) { return lo + static_cast<int>(below(hi - lo + 1)); }
  bool chance(int per_thousand) { return below(1000) < static_cast<std::uint64_t>(per_thousand); }
  double unit() { return static_cast<double>(engine() >> 11) / 9007199254740992.0; }
};

const char* const kWords[] = {"incision",
                              "médiane",
                              "dissection",
                              "plan",
                              "par",
                              "plan",
                              "hémostase",
                              "soigneuse",
                              "du",
                              "lit",
                              "opératoire",
                              "fermeture",
                              "cutanée",
                              "surjet",
                              "intradermique",
                              "pansement",
                              "sec",
                              "drain",
                              "aspiratif",
                              "retiré",
                              "à",
                              "J2",
                              "suites",
                              "simples",
                              "patient",
                              "vu",
                              "en",
                              "consultation",
                              "cicatrice",
                              "propre",
                              "reprise",
                              "activité",
                              "progressive",
                              "contrôle",
                              "à",
                              "six",
                              "semaines",
                              "bilan",
                              "radiographique",
                              "satisfaisant",
                              "aucune",
                              "complication",
                              "installation",
                              "décubitus",
                              "dorsal",
                              "garrot",
                              "pneumatique",
                              "lavage",
                              "abondant",
                              "ostéosynthèse",
                              "par",
                              "plaque",
                              "vissée",
                              "réduction",
                              "anatomique"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// The longest prefix of `text` of at most `length` bytes that ends on a
// character boundary.
std::string utf8_prefix(const std::string& text, std::size_t length) {
  if (length >= text.size()) return text;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

std::string prose(Rng& rng, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += rng.chance(80) ? ". " : " ";
    text += kWords[rng.below(kWordCount)];
  }
  return utf8_prefix(text, length);
}

std::string name(Rng& rng) {
  static const char* const kSyllables[] = {"ma", "ri", "be",   "lo", "du", "pon", "mar", "tin",
                                           "ga", "ro", "chet", "le", "fè", "vre", "sa",  "nou"};
  const std::size_t length = static_cast<std::size_t>(rng.range(4, 15));
  std::string text;
  while (text.size() < length) text += kSyllables[rng.below(16)];
  text = utf8_prefix(text, length);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The catalog pools: 300 items, created when first used.
struct Pool {
  CatalogKind kind;
  int size;
  const char* label;
};
constexpr Pool kPools[] = {
    {CatalogKind::pathology, 70, "Pathologie"},   {CatalogKind::surgeryType, 70, "Intervention"},
    {CatalogKind::laboratory, 20, "Laboratoire"}, {CatalogKind::codification, 100, "Acte"},
    {CatalogKind::tag, 30, "Étiquette"},          {CatalogKind::adverseEventType, 10, "Événement"}};
constexpr int kPoolCount = sizeof kPools / sizeof kPools[0];
constexpr int kMerges = 30;

struct Ref {
  int pool = 0;
  int index = 0;
};

// A skewed pick: a few items are used often, most rarely.
Ref pick(Rng& rng, int pool) {
  const double u = rng.unit();
  return {pool, static_cast<int>(std::floor(std::pow(u, 2.0) * kPools[pool].size))};
}

struct Payment {
  std::int64_t at_ms = 0;
  std::int64_t amount = 0;
  std::string reference;
};

struct Plan {
  int number = 0;
  std::string id;
  std::int64_t start_ms = 0;
  std::int64_t surgery_ms = 0;
  std::string last_name, first_name, notes, follow_up, adverse;
  bool retype = false;  // a passage of the notes deleted and typed again
  std::vector<Ref> acts, surgeries, pathologies, tags;
  std::optional<Ref> laboratory, adverse_type;
  std::optional<std::int64_t> over_fee;
  std::uint32_t duration = 0;
  bool emergency = false;
  std::int64_t follow_up_ms = 0;
  std::vector<Payment> payments;
  std::int64_t delete_ms = 0, restore_ms = 0;  // 0: never
  int saves = 0;
  std::vector<int> steps;  // name, notes, follow-up and adverse step sizes
};

struct Merge {
  int at_procedure = 0;
  int pool = 0;
  int source = 0;
  int target = 0;
};

struct History {
  std::vector<Plan> plans;
  std::vector<Merge> merges;
};

std::string procedure_id(int n, std::uint64_t seed) {
  return bench::sample_id(n, static_cast<std::uint8_t>(0x60 + seed % 7)).to_string();
}

History plan_history(const Options& o) {
  Rng rng(o.seed);
  History h;
  const std::int64_t spacing = kFiveYearsMs / o.size;
  for (int n = 0; n < o.size; ++n) {
    Plan p;
    p.number = n;
    p.id = procedure_id(n, o.seed);
    p.start_ms = kStartMs + n * spacing + static_cast<std::int64_t>(rng.below(spacing / 2));
    p.surgery_ms = p.start_ms - static_cast<std::int64_t>(rng.below(3)) * kDayMs;
    p.last_name = name(rng);
    p.first_name = name(rng);
    const double u = rng.unit();
    p.notes =
        rng.chance(50) ? "" : prose(rng, static_cast<std::size_t>(300 * std::pow(5.0, 2 * u - 1)));
    p.retype = !p.notes.empty() && rng.chance(50);
    const double v = rng.unit();
    p.follow_up =
        rng.chance(100) ? "" : prose(rng, static_cast<std::size_t>(100 * std::pow(6.0, 2 * v - 1)));
    if (rng.chance(20)) {
      p.adverse = prose(rng, static_cast<std::size_t>(rng.range(50, 300)));
      p.adverse_type = pick(rng, 5);
    }
    const int acts = rng.range(1, 3);
    for (int a = 0; a < acts; ++a) p.acts.push_back(pick(rng, 3));
    p.surgeries.push_back(pick(rng, 1));
    if (rng.chance(200)) p.surgeries.push_back(pick(rng, 1));
    p.pathologies.push_back(pick(rng, 0));
    if (rng.chance(300)) p.tags.push_back(pick(rng, 4));
    if (rng.chance(500)) p.laboratory = pick(rng, 2);
    if (rng.chance(750)) p.over_fee = 1000 * rng.range(0, 30);
    p.duration = static_cast<std::uint32_t>(rng.range(15, 240));
    p.emergency = rng.chance(150);
    p.follow_up_ms = p.start_ms + rng.range(1, 60) * kDayMs;
    const int payments = rng.range(1, 3);
    for (int k = 0; k < payments; ++k) {
      p.payments.push_back({p.start_ms + rng.range(1, 60) * kDayMs + k, 2000 * rng.range(1, 50),
                            "chèque " + std::to_string(rng.below(1'000'000))});
    }
    std::sort(p.payments.begin(), p.payments.end(),
              [](const Payment& a, const Payment& b) { return a.at_ms < b.at_ms; });
    if (rng.chance(20)) {
      p.delete_ms = p.start_ms + rng.range(61, 120) * kDayMs;
      if (rng.chance(500)) p.restore_ms = p.delete_ms + rng.range(1, 30) * kDayMs;
    }
    p.saves = rng.range(o.saves_lo, o.saves_hi);
    for (int k = 0; k < 64; ++k) p.steps.push_back(rng.range(20, 80));
    h.plans.push_back(std::move(p));
  }
  for (int m = 0; m < kMerges; ++m) {
    const int pools[] = {0, 1, 4};
    Merge merge;
    merge.pool = pools[m % 3];
    merge.at_procedure = (m + 1) * o.size / (kMerges + 1);
    merge.source = static_cast<int>(rng.below(kPools[merge.pool].size));
    merge.target = static_cast<int>(rng.below(kPools[merge.pool].size));
    if (merge.source == merge.target) merge.target = (merge.target + 1) % kPools[merge.pool].size;
    h.merges.push_back(merge);
  }
  return h;
}

// ---- executing the plan through the core ----

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "long-history: %s failed\n", what);
  std::exit(2);
}

template <class T>
T must(Expected<T, CoreError> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "long-history: %s: %s (code %d)\n", what,
                 result.error().detail.value_or("").c_str(), static_cast<int>(result.error().code));
    std::exit(2);
  }
  return std::move(*result);
}

void must(Expected<void, CoreError> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "long-history: %s: %s (code %d)\n", what,
                 result.error().detail.value_or("").c_str(), static_cast<int>(result.error().code));
    std::exit(2);
  }
}

// FNV-1a over the operation sequence, catalog items named by pool and
// index so that the digest does not depend on the ids the core draws.
struct Digest {
  std::uint64_t value = 1469598103934665603ULL;
  std::uint64_t operations = 0;
  void add(std::string_view text) {
    for (unsigned char c : text) value = (value ^ c) * 1099511628211ULL;
    value = (value ^ 0xFF) * 1099511628211ULL;
  }
  void op(std::string_view kind, std::string_view subject, std::string_view detail) {
    ++operations;
    add(kind);
    add(subject);
    add(detail);
  }
};

class Generator {
 public:
  Generator(const History& h, BenchClock& clock, bool compact)
      : history_(h), clock_(clock), compact_(compact) {
    for (int pool = 0; pool < kPoolCount; ++pool) {
      ids_.emplace_back(kPools[pool].size);
      merged_into_.emplace_back(kPools[pool].size, -1);
    }
    if (compact_) {
      for (const Merge& m : h.merges) merged_into_[m.pool][m.source] = m.target;
    }
  }

  Digest run() {
    struct Event {
      std::int64_t at;
      int procedure;
      int kind;  // 0 follow-up, 1 payment, 2 delete, 3 restore
      int index;
      bool operator>(const Event& o) const {
        return at != o.at                 ? at > o.at
               : procedure != o.procedure ? procedure > o.procedure
                                          : kind > o.kind;
      }
    };
    std::vector<Event> queue;
    auto push = [&queue](Event e) {
      queue.push_back(e);
      std::push_heap(queue.begin(), queue.end(), std::greater<>());
    };
    std::size_t next_merge = 0;
    const auto& plans = history_.plans;
    for (int n = 0; n < static_cast<int>(plans.size()); ++n) {
      const Plan& p = plans[n];
      while (!queue.empty() && queue.front().at <= p.start_ms) {
        std::pop_heap(queue.begin(), queue.end(), std::greater<>());
        const Event e = queue.back();
        queue.pop_back();
        if (!compact_) later(e.at, e.procedure, e.kind, e.index);
      }
      while (next_merge < history_.merges.size() && history_.merges[next_merge].at_procedure <= n) {
        if (!compact_) merge(history_.merges[next_merge]);
        ++next_merge;
      }
      clock_.set(p.start_ms);
      if (compact_) {
        if (p.delete_ms == 0 || p.restore_ms != 0) save_final(p);
      } else {
        type_procedure(p);
        push({p.follow_up_ms, n, 0, 0});
        for (int k = 0; k < static_cast<int>(p.payments.size()); ++k) {
          push({p.payments[k].at_ms, n, 1, k});
        }
        if (p.delete_ms) push({p.delete_ms, n, 2, 0});
        if (p.restore_ms) push({p.restore_ms, n, 3, 0});
      }
      if (n % 100 == 99) {
        clock_.set(clock_.ms() + 60'000);
        digest_.op("template", p.id, "");
        ProcedureInput input = final_input(p);
        must(procedure_log_api::save_template_from_procedure(
                 "Modèle " + std::to_string(n / 100 + 1), input),
             "template");
      }
    }
    std::sort_heap(queue.begin(), queue.end(), std::greater<>());
    std::reverse(queue.begin(), queue.end());
    if (!compact_) {
      for (const Event& e : queue) later(e.at, e.procedure, e.kind, e.index);
    }
    return digest_;
  }

  std::size_t text_bytes() const {
    std::size_t bytes = 0;
    for (const Plan& p : history_.plans) {
      bytes += p.last_name.size() + p.first_name.size() + p.notes.size() + p.follow_up.size() +
               p.adverse.size();
    }
    return bytes;
  }

 private:
  const std::string& item(Ref ref) {
    while (merged_into_[ref.pool][ref.index] >= 0) ref.index = merged_into_[ref.pool][ref.index];
    std::string& id = ids_[ref.pool][ref.index];
    if (id.empty()) {
      const Pool& pool = kPools[ref.pool];
      std::optional<std::string> code;
      char text[16];
      if (pool.kind == CatalogKind::codification) {
        std::snprintf(text, sizeof text, "ZZZZ%03d", ref.index);
        code = text;
      }
      const std::string label = std::string(pool.label) + " " + std::to_string(ref.index + 1);
      digest_.op("catalog", label, code.value_or(""));
      id = must(catalog::ensure_catalog_item(pool.kind, label, code), "catalog item").id;
    }
    return id;
  }

  void merge(const Merge& m) {
    const std::string source = item({m.pool, m.source});
    const std::string target = item({m.pool, m.target});
    int final_target = m.target;
    while (merged_into_[m.pool][final_target] >= 0)
      final_target = merged_into_[m.pool][final_target];
    if (final_target == m.source) return;
    clock_.set(clock_.ms() + 30'000);
    digest_.op("merge", std::to_string(m.pool),
               std::to_string(m.source) + ">" + std::to_string(m.target));
    must(catalog::merge_catalog_items(source, ids_[m.pool][final_target]), "merge");
    merged_into_[m.pool][m.source] = final_target;
  }

  void save(const Plan& p, const ProcedureInput& input, std::string_view field) {
    clock_.set(clock_.ms() + 500 + static_cast<std::int64_t>(digest_.value % 1500));
    digest_.op("save", p.id, field);
    must(procedure_log_api::save_procedure(p.id, input), "save");
  }

  // Typed in steps: each step a save of that field alone.
  void type_text(const Plan& p, ProcedureInput& input, std::string ProcedureInput::*field,
                 const std::string& text, std::size_t& step, std::string_view label) {
    std::size_t at = 0;
    while (at < text.size()) {
      at = std::min(text.size(), at + static_cast<std::size_t>(p.steps[step++ % p.steps.size()]));
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
      input.*field = text.substr(0, at);
      save(p, input, std::string(label) + ":" + input.*field);
    }
  }

  void type_procedure(const Plan& p) {
    ProcedureInput input = must(procedure_log_api::blank_procedure(), "blank");
    input.surgery_date = calendar(p.surgery_ms);
    save(p, input, "draft");
    int saves = 1;
    std::size_t step = 0;
    for (const std::string* text : {&p.last_name, &p.first_name}) {
      const int parts = 2 + static_cast<int>(p.steps[step++ % p.steps.size()] % 3);
      for (int k = 1; k <= parts; ++k) {
        const std::string typed = utf8_prefix(*text, text->size() * k / parts);
        if (text == &p.last_name)
          input.last_name = typed;
        else
          input.first_name = typed;
        save(p, input, "name:" + typed);
        ++saves;
      }
    }
    input.pathologies = {item(p.pathologies[0])};
    save(p, input, "pathology"), ++saves;
    for (const Ref& s : p.surgeries) {
      input.surgery_types.push_back({item(s), std::nullopt});
      save(p, input, "surgery"), ++saves;
    }
    for (const Ref& a : p.acts) {
      BilledActInput act;
      act.act_id = item(a);
      act.activity = 1;
      act.phase = 0;
      input.acts.push_back(act);
      save(p, input, "act"), ++saves;
    }
    type_text(p, input, &ProcedureInput::notes, p.notes, step, "notes");
    if (p.retype) {
      const std::size_t cut = p.notes.size() - std::min<std::size_t>(p.notes.size(), 90);
      std::size_t keep = cut;
      while (keep > 0 && (static_cast<unsigned char>(p.notes[keep]) & 0xC0) == 0x80) --keep;
      input.notes = p.notes.substr(0, keep);
      save(p, input, "notes-cut");
      std::size_t at = keep;
      while (at < p.notes.size()) {
        at = std::min(p.notes.size(),
                      at + static_cast<std::size_t>(p.steps[step++ % p.steps.size()]));
        while (at < p.notes.size() && (static_cast<unsigned char>(p.notes[at]) & 0xC0) == 0x80)
          ++at;
        input.notes = p.notes.substr(0, at);
        save(p, input, "notes:" + input.notes);
      }
    }
    if (!p.adverse.empty()) {
      input.adverse_event = true;
      save(p, input, "adverse");
      input.adverse_event_type = item(*p.adverse_type);
      save(p, input, "adverse-type");
      type_text(p, input, &ProcedureInput::adverse_event_description, p.adverse, step, "adverse");
    }
    // The short fields, one save each, until the draft has had its saves.
    const int short_fields = 8;
    for (int f = 0; f < short_fields && (saves < p.saves || f < 3); ++f, ++saves) {
      switch (f) {
        case 0:
          input.duration = p.duration;
          break;
        case 1:
          input.over_fee = p.over_fee;
          break;
        case 2:
          input.emergency = p.emergency;
          break;
        case 3:
          if (p.laboratory) input.laboratory = item(*p.laboratory);
          break;
        case 4:
          for (const Ref& t : p.tags) input.tags.push_back(item(t));
          break;
        case 5:
          input.sex = Sex::female;
          break;
        case 6:
          input.estimate_given = true;
          break;
        default:
          input.laterality = Laterality::right;
          break;
      }
      save(p, input, "field" + std::to_string(f));
    }
    for (; saves < p.saves; ++saves) {
      input.duration = p.duration + static_cast<std::uint32_t>(saves % 2);
      save(p, input, "duration");
    }
    input.duration = p.duration;
    save(p, input, "duration");
    current_[p.id] = input;
  }

  void later(std::int64_t at, int n, int kind, int index) {
    const Plan& p = history_.plans[n];
    clock_.set(at);
    auto found = current_.find(p.id);
    if (found == current_.end()) return;
    ProcedureInput& input = found->second;
    if (deleted_.count(p.id) && kind < 3) return;
    switch (kind) {
      case 0: {
        std::size_t step = 7;
        input.post_op_outcome = PostOpOutcome::uneventful;
        type_text(p, input, &ProcedureInput::follow_up_notes, p.follow_up, step, "follow-up");
        if (p.follow_up.empty()) save(p, input, "outcome");
        break;
      }
      case 1: {
        const Payment& pay = p.payments[index];
        input.payments.push_back(payment_input(p, index, pay));
        input.settled = index + 1 == static_cast<int>(p.payments.size());
        save(p, input, "payment:" + std::to_string(pay.amount));
        break;
      }
      case 2:
        digest_.op("delete", p.id, "");
        must(procedure_log_api::delete_procedure(p.id), "delete");
        deleted_.insert({p.id, true});
        break;
      default:
        digest_.op("restore", p.id, "");
        must(procedure_log_api::restore_procedure(p.id), "restore");
        deleted_.erase(p.id);
        break;
    }
  }

  static PaymentInput payment_input(const Plan& p, int index, const Payment& pay) {
    PaymentInput input;
    input.id = bench::sample_id(p.number, static_cast<std::uint8_t>(0x70 + index)).to_string();
    input.date = calendar(pay.at_ms);
    input.reference = pay.reference;
    input.amount = pay.amount;
    input.kind = PaymentKind::ccam;
    return input;
  }

  ProcedureInput final_input(const Plan& p) {
    ProcedureInput input = must(procedure_log_api::blank_procedure(), "blank");
    input.surgery_date = calendar(p.surgery_ms);
    input.last_name = p.last_name;
    input.first_name = p.first_name;
    input.pathologies = {item(p.pathologies[0])};
    for (const Ref& s : p.surgeries) input.surgery_types.push_back({item(s), std::nullopt});
    for (const Ref& a : p.acts) {
      BilledActInput act;
      act.act_id = item(a);
      act.activity = 1;
      act.phase = 0;
      input.acts.push_back(act);
    }
    input.notes = p.notes;
    if (!p.adverse.empty()) {
      input.adverse_event = true;
      input.adverse_event_type = item(*p.adverse_type);
      input.adverse_event_description = p.adverse;
    }
    input.duration = p.duration;
    input.over_fee = p.over_fee;
    input.emergency = p.emergency;
    if (p.laboratory) input.laboratory = item(*p.laboratory);
    for (const Ref& t : p.tags) input.tags.push_back(item(t));
    input.sex = Sex::female;
    input.estimate_given = true;
    input.laterality = Laterality::right;
    return input;
  }

  void save_final(const Plan& p) {
    ProcedureInput input = final_input(p);
    input.post_op_outcome = PostOpOutcome::uneventful;
    input.follow_up_notes = p.follow_up;
    for (int k = 0; k < static_cast<int>(p.payments.size()); ++k) {
      input.payments.push_back(payment_input(p, k, p.payments[k]));
    }
    input.settled = true;
    save(p, input, "once");
  }

  const History& history_;
  BenchClock& clock_;
  bool compact_;
  Digest digest_;
  std::vector<std::vector<std::string>> ids_;
  std::vector<std::vector<int>> merged_into_;
  std::map<std::string, ProcedureInput> current_;
  std::map<std::string, bool> deleted_;
};

// ---- the phases ----

double ms_since(Steady::time_point t) {
  return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

std::uint64_t folder_bytes(const fs::path& dir) {
  std::uint64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool shared_memory = name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
    if (e.is_regular_file() && !shared_memory) bytes += e.file_size();
  }
  return bytes;
}

// The data folder's files once the write-ahead log is folded into the
// database, as the next opening would leave them.
std::uint64_t checkpointed_bytes(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sqlite3") continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  }
  return folder_bytes(dir);
}

// What the documents hold in the database file: the full saves' bytes, the
// chunks' count and bytes, and the pages in use (the file less its free
// pages).
struct StoredDocuments {
  std::int64_t full_bytes = -1, chunks = -1, chunk_bytes = -1, pages = -1;
  std::int64_t bytes() const { return full_bytes + chunk_bytes; }
};

StoredDocuments stored_documents(const fs::path& dir) {
  StoredDocuments stored;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sqlite3") continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      auto number = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::int64_t value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
          value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return value;
      };
      stored.full_bytes = number("SELECT coalesce(sum(length(value)), 0) FROM documents");
      stored.chunks = number("SELECT count(*) FROM document_chunks");
      stored.chunk_bytes = number("SELECT coalesce(sum(length(value)), 0) FROM document_chunks");
      stored.pages = number(
          "SELECT (SELECT page_count FROM pragma_page_count) - (SELECT freelist_count FROM "
          "pragma_freelist_count)");
    }
    sqlite3_close(db);
  }
  return stored;
}

std::string load_text() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

double rss_mib() {
  malloc_trim(0);
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

BenchClock* open_state(const fs::path& data) {
  static auto clock = std::make_shared<BenchClock>();
  start_shared_runtime();
  auto opened = open_core_state({data.string(), "linux", "Bloc 1"}, clock, shared_runtime());
  if (!opened) fail("opening the data folder");
  install_core_state(std::move(*opened));
  return clock.get();
}

struct Keys {
  vault::MasterKey master;
  vault::VaultId vault_id;
};

Keys keys(const fs::path& folder) {
  std::ifstream in(folder / "recovery-code.txt");
  std::string code;
  std::getline(in, code);
  auto master = vault::decode_recovery_code(code);
  auto record = vault::load_vault_record(*core_state()->database);
  if (!master || !record || !*record) fail("reading the vault keys");
  return {std::move(*master), (*record)->vault_id};
}

// Child: writes the history into `folder`/data; prints the digest.
int generate(const Options& o, const fs::path& folder, bool compact) {
  const History history = plan_history(o);
  BenchClock* clock = open_state(folder / "data");
  auto created = must(vault::create_vault(std::string(kPin)), "create vault");
  {
    std::ofstream out(folder / "recovery-code.txt");
    out << created.recovery_code << "\n";
  }
  must(billing::update_billing_profile(
           {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none}),
       "billing profile");
  Generator generator(history, *clock, compact);
  const auto t0 = Steady::now();
  const Digest digest = generator.run();
  must(vault::lock(), "lock");
  std::ofstream out(folder / "digest.txt");
  char line[160];
  std::snprintf(line, sizeof line, "%016llx %llu %zu %.0f",
                static_cast<unsigned long long>(digest.value),
                static_cast<unsigned long long>(digest.operations),
                generator.text_bytes() / history.plans.size(), ms_since(t0));
  out << line << "\n";
  return 0;
}

ProcedureQuery two_filters(const std::string& surgery_id) {
  ProcedureQuery q;
  q.sort = SortField::patient;
  q.direction = SortDirection::ascending;
  ColumnFilter surgery{JournalColumn::surgery, {ColumnValue{surgery_id, {}, {}, {}, {}}}};
  ColumnValue paid;
  paid.payment_status = PaymentStatus::paid;
  q.filters = {surgery, ColumnFilter{JournalColumn::payment, {paid}}};
  return q;
}

// Reply slot of the asynchronous bridge calls.
void bridge_save(const std::string& id, const ProcedureInput& input) {
  bridge::ReplyWriter writer;
  writer.write_text(id);
  bridge::encode_procedure_input(writer, input);
  bridge::ReplyBuffer encoded = writer.take();
  const auto length = static_cast<std::int32_t>(encoded.length());
  std::uint8_t* buffer = new_request_buffer(length);
  std::memcpy(buffer, encoded.data(), encoded.length());
  dispatch_async_call(kSaveProcedureOperation, 1, buffer, length, length);
  const OrvaneExternalArray message = bench::take_posted();
  if (message.length < 1 || message.data[0] != 0) fail("save through the bridge");
  message.finalizer(nullptr, message.peer);
}

// Child: the measures on a copy of a generated folder; prints
// "name value" lines.
int measure(const Options& o, const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  std::vector<double> unlock, first, query, analytics, accounting;
  const JournalColumn facets[] = {JournalColumn::pathology, JournalColumn::surgery,
                                  JournalColumn::payment};
  std::string surgery_id;
  std::vector<std::string> ids;
  for (int r = 0; r < o.reps; ++r) {
    auto t = Steady::now();
    if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
    unlock.push_back(ms_since(t));
    t = Steady::now();
    auto listing = must(procedure_log_api::list_procedures({}), "listing");
    for (JournalColumn c : facets) must(procedure_log_api::list_procedure_facets({}, c), "facets");
    first.push_back(ms_since(t));
    if (surgery_id.empty()) {
      surgery_id = listing.rows.front().input.surgery_types.front().surgery_type_id;
      for (const auto& row : listing.rows) ids.push_back(row.id);
    }
    t = Steady::now();
    must(procedure_log_api::list_procedures(two_filters(surgery_id)), "two filters");
    query.push_back(ms_since(t));
    AnalyticsRequest request;
    request.period = {{kLastFullYear, 1, 1}, {kLastFullYear, 12, 31}};
    request.comparison = Comparison::previousYear;
    t = Steady::now();
    must(procedure_log_api::analytics(request), "analytics");
    analytics.push_back(ms_since(t));
    t = Steady::now();
    must(accounting::accounting_report({{kLastFullYear, 1, 1}, {kLastFullYear, 12, 31}},
                                       AccountingGrouping::month),
         "accounting");
    accounting.push_back(ms_since(t));
    if (r + 1 < o.reps) must(vault::lock(), "lock");
  }
  // Saves of the notes field of stored procedures, in process then through
  // the bridge, each on another procedure.
  register_post_function(&bench::post_to_mailbox);
  std::vector<double> in_process, bridged;
  // What the background saves did during each save, for the slowest ones.
  struct Traced {
    double ms;
    int sample;
    BackgroundSaveCounts before, after;
  };
  std::vector<Traced> traced;
  const BackgroundSaveCounts saves_before = background_save_counts();
  for (int s = 0; s < 2 * kSaveSamples; ++s) {
    const std::string& id = ids[(static_cast<std::size_t>(s) * 7919) % ids.size()];
    auto record = must(procedure_log_api::get_procedure(id), "get");
    if (!record) fail("reading a procedure back");
    ProcedureInput input = record->input;
    input.notes += " ajout";
    const BackgroundSaveCounts before = background_save_counts();
    const auto t = Steady::now();
    if (s < kSaveSamples) {
      must(procedure_log_api::save_procedure(id, std::move(input)), "save");
      in_process.push_back(ms_since(t));
    } else {
      bridge_save(id, input);
      bridged.push_back(ms_since(t));
    }
    traced.push_back({s < kSaveSamples ? in_process.back() : bridged.back(), s, before,
                      background_save_counts()});
  }
  const BackgroundSaveCounts saves_after = background_save_counts();
  std::sort(traced.begin(), traced.end(),
            [](const Traced& a, const Traced& b) { return a.ms > b.ms; });
  for (std::size_t i = 0; i < std::min<std::size_t>(traced.size(), 8); ++i) {
    const Traced& x = traced[i];
    std::fprintf(stderr,
                 "slow save %d (%s): %.1f ms; background saves started %llu, committed %llu, "
                 "stale %llu, waited for %llu, built in line %llu\n",
                 x.sample, x.sample < kSaveSamples ? "in process" : "bridge", x.ms,
                 static_cast<unsigned long long>(x.after.started - x.before.started),
                 static_cast<unsigned long long>(x.after.committed - x.before.committed),
                 static_cast<unsigned long long>(x.after.stale - x.before.stale),
                 static_cast<unsigned long long>(x.after.waited - x.before.waited),
                 static_cast<unsigned long long>(x.after.built_in_line - x.before.built_in_line));
  }
  std::printf(
      "saves_bg_started %llu\nsaves_bg_committed %llu\nsaves_bg_stale %llu\n"
      "saves_bg_waited %llu\nsaves_bg_inline %llu\n",
      static_cast<unsigned long long>(saves_after.started - saves_before.started),
      static_cast<unsigned long long>(saves_after.committed - saves_before.committed),
      static_cast<unsigned long long>(saves_after.stale - saves_before.stale),
      static_cast<unsigned long long>(saves_after.waited - saves_before.waited),
      static_cast<unsigned long long>(saves_after.built_in_line - saves_before.built_in_line));
  std::printf("unlock %.1f\nfirst_page %.1f\ntwo_filters %.1f\nanalytics %.1f\naccounting %.1f\n",
              median(unlock), median(first), median(query), median(analytics), median(accounting));
  std::printf("save_p50 %.2f\nsave_p99 %.2f\nbridge_p50 %.2f\nbridge_p99 %.2f\n",
              percentile(in_process, 0.5), percentile(in_process, 0.99), percentile(bridged, 0.5),
              percentile(bridged, 0.99));
  std::printf("rows %zu\n", ids.size());
  // With the background saves' own copy of the documents they saved.
  std::printf("rss_saves %.1f\n", rss_mib());
  std::fflush(stdout);
  std::_Exit(0);
}

// Child: only unlocks and lists; prints the resident memory after each.
int resident(const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
  const double after_unlock = rss_mib();
  auto listing = must(procedure_log_api::list_procedures({}), "listing");
  const double after_list = rss_mib();
  std::printf("rss_unlock %.1f\nrss_list %.1f\n", after_unlock, after_list);
  std::fflush(stdout);
  std::_Exit(0);
}

// ---- the second device ----
// The first sync and the second device go through files: each device is a
// process of its own (the core holds one state per process), so a device's
// documents are handed to the other as full saves with their generations,
// and the receiving core syncs with a plain engine document loaded from
// them through its received-changes path, as the sync engine would.

// A tenth of the procedures are edited on both devices.
constexpr int kSharedEvery = 10;
constexpr int kSharedOffset = 3;
const char kSecondDeviceNote[] = " Revu sur le second poste : ";
const char kFirstDeviceNote[] = " Relu : ";

std::shared_ptr<Session> session_now() { return must(current_session(), "session"); }

Bytes read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("writing a document save");
}

// Writes every document's full save and generation into `out`; gives the
// total bytes of the saves.
std::size_t export_documents(const fs::path& out) {
  fs::create_directories(out);
  auto session = session_now();
  std::size_t bytes = 0;
  for (std::string_view name : kSessionDocuments) {
    DocumentHandle handle = require_document(*session->documents, name);
    Bytes save, generation;
    {
      DocumentLock lock(handle.state->mutex);
      save = handle.state->state.document.save_snapshot();
      generation = encode_document_generation(handle.state->state.generation);
    }
    bytes += save.size();
    write_bytes(out / (std::string(name) + ".bin"), save);
    write_bytes(out / (std::string(name) + ".generation"), generation);
  }
  return bytes;
}

struct SyncTotals {
  double ms = 0;
  std::size_t messages = 0;
  std::size_t bytes = 0;
};

// Syncs the session's documents with the saves in `from` until neither side
// has anything to send: the peer's messages through the received-changes
// path, ours from the document's next message for the peer's generation.
SyncTotals sync_with_saves(const fs::path& from) {
  auto session = session_now();
  const crdt::ActorId peer_actor(16, 0x5e);
  SyncTotals totals;
  for (std::string_view name : kSessionDocuments) {
    const Bytes save = read_bytes(from / (std::string(name) + ".bin"));
    const Bytes encoded = read_bytes(from / (std::string(name) + ".generation"));
    auto generation = decode_document_generation(encoded);
    auto loaded = crdt::Document::load(save, peer_actor);
    if (!generation || !loaded) fail("reading a peer's document");
    crdt::Document peer = std::move(*loaded);
    DocumentHandle handle = require_document(*session->documents, name);
    crdt::SyncState ours, theirs;
    const auto t = Steady::now();
    for (int round = 0;; ++round) {
      if (round > 1000) fail("the sync never went quiet");
      auto from_peer = crdt::generate_sync_message_bytes(peer, theirs);
      auto to_peer = next_sync_message(handle, generation->stamp, ours);
      if (!from_peer && !to_peer) break;
      if (from_peer) {
        totals.bytes += from_peer->size();
        ++totals.messages;
        auto received = receive_document_message(handle, *generation, ours, *from_peer);
        if (!received) {
          std::fprintf(stderr, "long-history: received changes: %s\n",
                       received.error().message().c_str());
          std::exit(2);
        }
      }
      if (to_peer) {
        totals.bytes += to_peer->size();
        ++totals.messages;
        if (!crdt::receive_sync_message_bytes(peer, theirs, *to_peer)) fail("peer receiving");
      }
    }
    totals.ms += ms_since(t);
    std::vector<crdt::ChangeHash> heads;
    {
      DocumentLock lock(handle.state->mutex);
      heads = handle.state->state.document.heads();
    }
    if (heads != peer.heads()) fail("the two sides of a sync differ");
  }
  return totals;
}

// The first sync of every document to an empty peer, engine to engine (no
// core, no storage), as the sync benchmark times it: median of `reps`.
double engine_first_sync(const fs::path& from, int reps, std::size_t& bytes) {
  std::vector<double> runs;
  for (int r = 0; r < reps; ++r) {
    double total = 0;
    bytes = 0;
    for (std::string_view name : kSessionDocuments) {
      auto full = crdt::Document::load(read_bytes(from / (std::string(name) + ".bin")),
                                       crdt::ActorId(16, 0xaa));
      if (!full) fail("loading a save");
      crdt::Document empty(crdt::ActorId(16, 0xbb));
      crdt::SyncState sf, se;
      const auto t = Steady::now();
      for (int round = 0;; ++round) {
        if (round > 1000) fail("the sync never went quiet");
        auto mf = crdt::generate_sync_message_bytes(*full, sf);
        auto me = crdt::generate_sync_message_bytes(empty, se);
        if (!mf && !me) break;
        if (mf) bytes += mf->size();
        if (me) bytes += me->size();
        if (mf && !crdt::receive_sync_message_bytes(empty, se, *mf)) fail("sync");
        if (me && !crdt::receive_sync_message_bytes(*full, sf, *me)) fail("sync");
      }
      total += ms_since(t);
    }
    runs.push_back(total);
  }
  return median(runs);
}

// Child: unlocks the first device's folder, exports its documents to `out`
// and times the engine-level first sync from them.
int export_first(const Options& o, const fs::path& folder, const fs::path& out) {
  open_state(folder / "data");
  Keys k = keys(folder);
  if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
  const std::size_t saves = export_documents(out);
  std::size_t bytes = 0;
  const double ms = engine_first_sync(out, o.reps, bytes);
  std::printf("saves_bytes %zu\nsync_engine %.1f\nsync_engine_bytes %zu\n", saves, ms, bytes);
  std::fflush(stdout);
  std::_Exit(0);
}

// The edits one device makes on the shared tenth: a passage typed into a
// text field in 2 to 4 saves, then (on the second device) a payment.
void edit_shared(const Options& o, BenchClock& clock, bool second) {
  const History history = plan_history(o);
  Rng rng(o.seed ^ (second ? 0x5ecd : 0xf157));
  for (const Plan& p : history.plans) {
    if (p.number % kSharedEvery != kSharedOffset) continue;
    auto record = must(procedure_log_api::get_procedure(p.id), "get");
    if (!record) continue;
    ProcedureInput input = record->input;
    std::string& field = second ? input.follow_up_notes : input.notes;
    const std::string added = (second ? kSecondDeviceNote : kFirstDeviceNote) +
                              prose(rng, static_cast<std::size_t>(rng.range(40, 160)));
    const std::string base = field;
    const int parts = rng.range(2, 4);
    for (int k = 1; k <= parts; ++k) {
      clock.set(clock.ms() + 500 + static_cast<std::int64_t>(rng.below(1500)));
      field = base + utf8_prefix(added, added.size() * k / parts);
      must(procedure_log_api::save_procedure(p.id, input), "shared edit");
    }
    if (second) {
      clock.set(clock.ms() + kDayMs);
      PaymentInput pay;
      pay.id = bench::sample_id(p.number, 0x7c).to_string();
      pay.date = calendar(clock.ms());
      pay.reference = "virement " + std::to_string(rng.below(1'000'000));
      pay.amount = 1000 * rng.range(1, 20);
      pay.kind = PaymentKind::ccam;
      input.payments.push_back(pay);
      must(procedure_log_api::save_procedure(p.id, input), "shared payment");
    }
  }
}

// Child: the second device. A vault restored from the first device's
// recovery code into an empty folder (so with a device id of its own),
// filled by the first sync from the first device's saves in `from`; then
// its own edits of the shared tenth, exported to `out`.
int second_device(const Options& o, const fs::path& first, const fs::path& folder,
                  const fs::path& from, const fs::path& out) {
  BenchClock* clock = open_state(folder / "data");
  clock->set(kStartMs + kFiveYearsMs + kDayMs);
  std::string code;
  {
    std::ifstream in(first / "recovery-code.txt");
    std::getline(in, code);
  }
  if (code.empty()) fail("reading the recovery code");
  must(vault::restore_vault(std::move(code), std::string(kPin), false), "restore vault");
  const auto t = Steady::now();
  const SyncTotals first_sync = sync_with_saves(from);
  const double with_session = ms_since(t);
  const double rss_after = rss_mib();
  const auto e = Steady::now();
  edit_shared(o, *clock, true);
  const double edits = ms_since(e);
  const std::size_t rows = must(procedure_log_api::list_procedures({}), "listing").rows.size();
  export_documents(out);
  std::printf("sync_core %.1f\nsync_core_messages %zu\nsync_core_bytes %zu\nsync_core_all %.1f\n",
              first_sync.ms, first_sync.messages, first_sync.bytes, with_session);
  std::printf("second_rss %.1f\nsecond_edits %.1f\nsecond_rows %zu\n", rss_after, edits, rows);
  std::fflush(stdout);
  std::_Exit(0);
}

// Child: the first device edits the shared tenth too, then merges the
// second device's history from `from`; checks that the shared tenth holds
// both devices' edits.
int merge_second(const Options& o, const fs::path& folder, const fs::path& from) {
  BenchClock* clock = open_state(folder / "data");
  Keys k = keys(folder);
  if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
  clock->set(kStartMs + kFiveYearsMs + 2 * kDayMs);
  edit_shared(o, *clock, false);
  const SyncTotals merged = sync_with_saves(from);
  int shared = 0, both = 0;
  for (const ProcedureRecord& row : must(procedure_log_api::list_procedures({}), "listing").rows) {
    const bool first = row.input.notes.find(kFirstDeviceNote) != std::string::npos;
    const bool second = row.input.follow_up_notes.find(kSecondDeviceNote) != std::string::npos;
    if (first || second) ++shared;
    if (first && second) ++both;
  }
  std::printf("merge %.1f\nmerge_messages %zu\nmerge_bytes %zu\nshared %d\nshared_both %d\n",
              merged.ms, merged.messages, merged.bytes, shared, both);
  std::fflush(stdout);
  std::_Exit(0);
}

// ---- the stored content, field by field ----

// Catalog item ids are drawn by the core, so two runs of one seed give the
// same items under other ids: the content names each item by its kind and
// label instead (labels are unique within a kind here).
class CanonicalIds {
 public:
  void add(const CatalogItem& item) {
    names_[item.id] = std::to_string(static_cast<int>(item.kind)) + ":" + item.label;
  }
  std::string operator()(const std::string& id) const {
    auto found = names_.find(id);
    return found == names_.end() ? "?" + id : found->second;
  }
  void input(ProcedureInput& in) const {
    for (std::string& id : in.tags) id = (*this)(id);
    for (std::string& id : in.pathologies) id = (*this)(id);
    for (SurgeryInput& s : in.surgery_types) s.surgery_type_id = (*this)(s.surgery_type_id);
    for (BilledActInput& a : in.acts) a.act_id = (*this)(a.act_id);
    if (in.laboratory && !in.laboratory->empty()) in.laboratory = (*this)(*in.laboratory);
    if (in.adverse_event_type && !in.adverse_event_type->empty())
      in.adverse_event_type = (*this)(*in.adverse_event_type);
  }

 private:
  std::map<std::string, std::string> names_;
};

template <class T, class Encode>
std::string encoded_hex(const T& value, Encode encode) {
  bridge::ReplyWriter writer;
  encode(writer, value);
  const bridge::ReplyBuffer bytes = writer.take();
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.length());
  for (std::size_t i = 0; i < bytes.length(); ++i) {
    text += kHex[bytes.data()[i] >> 4];
    text += kHex[bytes.data()[i] & 15];
  }
  return text;
}

// One line per field (or per small group of fields, in their bridge
// encoding) of every listed procedure, catalog item and template:
// "subject field value", subjects in listing order.
void write_content(std::ostream& out) {
  CanonicalIds ids;
  std::vector<CatalogItem> items;
  for (const Pool& pool : kPools) {
    for (CatalogItem& item : must(catalog::list_catalog(pool.kind, true, {}), "catalog")) {
      ids.add(item);
      items.push_back(std::move(item));
    }
  }
  for (CatalogItem item : items) {
    const std::string subject = "catalog " + ids(item.id);
    for (std::string& act : item.act_ids) act = ids(act);
    item.id.clear();
    out << subject << " item " << encoded_hex(item, bridge::encode_catalog_item) << "\n";
  }
  const auto listing = must(procedure_log_api::list_procedures({}), "listing");
  out << "listing counts " << listing.counts.all << " " << listing.counts.missing_follow_up << " "
      << listing.counts.pending_billing << " " << listing.counts.pending_payment << "\n";
  for (const ProcedureRecord& row : listing.rows) {
    const std::string subject = "procedure " + row.id;
    ProcedureInput in = row.input;
    ids.input(in);
    auto field = [&](std::string_view name, const std::string& value) {
      out << subject << " " << name << " " << value << "\n";
    };
    field("last_name", in.last_name);
    field("first_name", in.first_name);
    field("notes", in.notes);
    field("follow_up_notes", in.follow_up_notes);
    field("adverse_event_description", in.adverse_event_description);
    field("payments", encoded_hex(in.payments, [](bridge::ReplyWriter& w, const auto& v) {
            w.write_list(v, [&w](const PaymentInput& p) { bridge::encode_payment_input(w, p); });
          }));
    in.last_name.clear();
    in.first_name.clear();
    in.notes.clear();
    in.follow_up_notes.clear();
    in.adverse_event_description.clear();
    in.payments.clear();
    field("other_inputs", encoded_hex(in, bridge::encode_procedure_input));
    field("labels", encoded_hex(row.labels, bridge::encode_procedure_labels));
    field("payment", encoded_hex(row.payment, bridge::encode_payment_summary));
    field("status", std::to_string(row.age.value_or(0)) + "/" +
                        std::to_string(static_cast<int>(row.follow_up)) + "/" +
                        std::to_string(static_cast<int>(row.billing)) + "/" +
                        std::to_string(row.billing_due) + "/" +
                        std::to_string(row.findings.size()));
    for (const ComplianceFinding& f : row.findings) {
      field("finding", encoded_hex(f, bridge::encode_compliance_finding));
    }
    field("created_at", std::to_string(row.created_at));
    field("updated_at", std::to_string(row.updated_at));
  }
  for (const ProcedureTemplate& t : must(procedure_log_api::list_templates(), "templates")) {
    ProcedureInput in = must(procedure_log_api::procedure_from_template(t.id), "template");
    ids.input(in);
    out << "template " << t.name << " input " << encoded_hex(in, bridge::encode_procedure_input)
        << "\n";
  }
}

// Child: unlocks a generated folder and writes its content to
// `folder`/content.txt.
int dump_content(const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
  std::ofstream out(folder / "content.txt");
  write_content(out);
  out.close();
  if (!out) fail("writing the content");
  std::fflush(stdout);
  std::_Exit(0);
}

// ---- the parent ----

std::map<std::string, std::string> run_child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  static std::string self = fs::read_symlink("/proc/self/exe").string();
  argv.push_back(self.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    execv(self.c_str(), argv.data());
    std::_Exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args.front().c_str());
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  std::string key, value;
  while (lines >> key >> value) values[key] = value;
  return values;
}

std::vector<std::string> option_args(const Options& o) {
  return {"--size=" + std::to_string(o.size), "--seed=" + std::to_string(o.seed),
          "--saves=" + std::to_string(o.saves_lo) + "-" + std::to_string(o.saves_hi),
          "--reps=" + std::to_string(o.reps)};
}

// The cached folder of one history, generated when missing.
fs::path history_folder(const Options& o, bool compact) {
  char name[128];
  std::snprintf(name, sizeof name, "%s-seed%llu-n%d-saves%d-%d", compact ? "compact" : "long",
                static_cast<unsigned long long>(o.seed), o.size, o.saves_lo, o.saves_hi);
  const fs::path folder = o.cache / name;
  if (fs::exists(folder / "digest.txt")) return folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::fprintf(stderr, "generating %s (load %s)\n", folder.c_str(), load_text().c_str());
  std::vector<std::string> args = {compact ? "--generate-compact" : "--generate", folder.string()};
  for (std::string& a : option_args(o)) args.push_back(a);
  run_child(args);
  return folder;
}

// Two runs of one seed, each into a folder of its own: their operation
// digests, their content field by field and their database sizes (within
// kSizeTolerance) must agree. Prints the comparison; 1 when they differ.
constexpr double kSizeTolerance = 0.01;

int verify(const Options& o) {
  bench::ScratchDir scratch("long-history-verify");
  std::string digests[2], generation_ms[2];
  StoredDocuments stored[2];
  std::uint64_t sizes[2];
  std::vector<std::string> contents[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path folder = scratch.path() / ("run" + std::to_string(run + 1));
    fs::create_directories(folder);
    std::vector<std::string> args = {"--generate", folder.string()};
    for (std::string& a : option_args(o)) args.push_back(a);
    std::fprintf(stderr, "generating run %d (load %s)\n", run + 1, load_text().c_str());
    run_child(args);
    std::ifstream digest(folder / "digest.txt");
    std::string value, operations, bytes_per_procedure;
    digest >> value >> operations >> bytes_per_procedure >> generation_ms[run];
    digests[run] = value + " " + operations;
    sizes[run] = checkpointed_bytes(folder / "data");
    stored[run] = stored_documents(folder / "data");
    run_child({"--content", folder.string()});
    std::ifstream in(folder / "content.txt");
    for (std::string line; std::getline(in, line);) contents[run].push_back(std::move(line));
  }
  std::printf("verify: %d procedures, seed %llu, %d-%d saves per draft\n", o.size,
              static_cast<unsigned long long>(o.seed), o.saves_lo, o.saves_hi);
  const bool same_digest = digests[0] == digests[1];
  std::printf("operations (digest count): %s | %s -> %s; generated in %s | %s ms\n",
              digests[0].c_str(), digests[1].c_str(), same_digest ? "same" : "DIFFERENT",
              generation_ms[0].c_str(), generation_ms[1].c_str());
  std::size_t differing = 0;
  const std::size_t lines = std::max(contents[0].size(), contents[1].size());
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string* a = i < contents[0].size() ? &contents[0][i] : nullptr;
    const std::string* b = i < contents[1].size() ? &contents[1][i] : nullptr;
    if (a && b && *a == *b) continue;
    if (++differing <= 10) {
      const std::string& shown = a ? *a : *b;
      std::printf("  differs at line %zu: %s\n", i + 1,
                  shown.substr(0, std::min<std::size_t>(shown.size(), 120)).c_str());
    }
  }
  std::size_t procedures = 0, catalog = 0, templates = 0;
  for (const std::string& line : contents[0]) {
    if (line.rfind("procedure ", 0) == 0 && line.find(" last_name ") != std::string::npos)
      ++procedures;
    if (line.rfind("catalog ", 0) == 0) ++catalog;
    if (line.rfind("template ", 0) == 0) ++templates;
  }
  std::printf(
      "content: %zu | %zu fields (%zu procedures, %zu catalog items, %zu templates), "
      "%zu differing -> %s\n",
      contents[0].size(), contents[1].size(), procedures, catalog, templates, differing,
      differing == 0 ? "same" : "DIFFERENT");
  // The database file is what is compared. It moves by whole pages, and how
  // many chunks follow the last full save depends on when the background
  // save finished: the breakdown shows both.
  auto apart = [](double a, double b) { return std::fabs(a - b) / std::max(a, b); };
  const double gap = apart(static_cast<double>(sizes[0]), static_cast<double>(sizes[1]));
  const bool sizes_close = gap <= kSizeTolerance;
  for (int run = 0; run < 2; ++run) {
    std::printf(
        "  run %d: file %llu B (%lld pages in use), full saves %lld B, %lld chunks of "
        "%lld B\n",
        run + 1, static_cast<unsigned long long>(sizes[run]),
        static_cast<long long>(stored[run].pages), static_cast<long long>(stored[run].full_bytes),
        static_cast<long long>(stored[run].chunks),
        static_cast<long long>(stored[run].chunk_bytes));
  }
  std::printf(
      "database file: %.3f %% apart -> %s; documents' stored bytes %.3f %% apart\n", 100 * gap,
      sizes_close ? "within 1 %" : "BEYOND 1 %",
      100 * apart(static_cast<double>(stored[0].bytes()), static_cast<double>(stored[1].bytes())));
  const bool same = same_digest && differing == 0 && sizes_close && procedures > 0;
  std::printf("reproducible: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}

// The floor: one row per stored procedure in a bare table, with the same
// texts, measured with the same questions in SQL.
std::map<std::string, double> floor_measures(const Options& o, const fs::path& scratch) {
  const History history = plan_history(o);
  const fs::path file = scratch / "floor.sqlite";
  {
    bench::BareTable table(
        file,
        "CREATE TABLE p(id TEXT PRIMARY KEY, surgery_date INTEGER, last_name TEXT, first_name "
        "TEXT, pathology INTEGER, surgery INTEGER, acts TEXT, notes TEXT, follow_up TEXT, "
        "adverse TEXT, over_fee INTEGER, duration INTEGER, paid INTEGER, payments TEXT) WITHOUT "
        "ROWID",
        "INSERT INTO p VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const Plan& p : history.plans) {
      if (p.delete_ms != 0 && p.restore_ms == 0) continue;
      table.insert_one([&p](sqlite3_stmt* s) {
        std::string acts, payments;
        for (const Ref& a : p.acts) acts += "ZZZZ" + std::to_string(a.index) + ";";
        std::int64_t paid = 0;
        for (const Payment& pay : p.payments) {
          payments += std::to_string(pay.amount) + " " + pay.reference + ";";
          paid += pay.amount;
        }
        sqlite3_bind_text(s, 1, p.id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, p.surgery_ms / kDayMs);
        sqlite3_bind_text(s, 3, p.last_name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, p.first_name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, p.pathologies[0].index);
        sqlite3_bind_int(s, 6, p.surgeries[0].index);
        sqlite3_bind_text(s, 7, acts.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 8, p.notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 9, p.follow_up.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 10, p.adverse.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 11, p.over_fee.value_or(-1));
        sqlite3_bind_int(s, 12, static_cast<int>(p.duration));
        sqlite3_bind_int64(s, 13, paid);
        sqlite3_bind_text(s, 14, payments.c_str(), -1, SQLITE_TRANSIENT);
      });
    }
  }
  std::map<std::string, double> m;
  m["db_size"] = static_cast<double>(
      fs::file_size(file) +
      (fs::exists(file.string() + "-wal") ? fs::file_size(file.string() + "-wal") : 0));
  std::vector<double> open, first, query;
  for (int r = 0; r < o.reps; ++r) {
    sqlite3* db = nullptr;
    auto t = Steady::now();
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM p", nullptr, nullptr, nullptr);
    open.push_back(ms_since(t));
    auto rows = [db](const char* sql) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      std::size_t bytes = 0;
      while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += sqlite3_column_bytes(st, c);
      }
      sqlite3_finalize(st);
      return bytes;
    };
    t = Steady::now();
    rows("SELECT * FROM p ORDER BY surgery_date DESC");
    rows("SELECT pathology, count(*) FROM p GROUP BY pathology");
    rows("SELECT surgery, count(*) FROM p GROUP BY surgery");
    rows("SELECT paid > 0, count(*) FROM p GROUP BY paid > 0");
    first.push_back(ms_since(t));
    t = Steady::now();
    rows("SELECT * FROM p WHERE surgery = 0 AND paid > 0 ORDER BY last_name, first_name");
    query.push_back(ms_since(t));
    sqlite3_close(db);
  }
  m["unlock"] = median(open);
  m["first_page"] = median(first);
  m["two_filters"] = median(query);
  return m;
}

Options parse(int argc, char** argv, std::string& mode, fs::path& folder) {
  Options o;
  std::optional<int> size;
  if (const char* cache = std::getenv("TAVREL_BENCH_CACHE")) o.cache = cache;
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

int parent(const Options& o) {
  const fs::path long_folder = history_folder(o, false);
  const fs::path compact_folder = history_folder(o, true);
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
  std::printf("%-22s %12s %12s %12s %8s\n", "measure (median of 5)", "long", "compact", "floor",
              "long/cmp");
  const char* const rows[][2] = {{"db_size", "db size (MiB)"},
                                 {"unlock", "unlock (ms)"},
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
                                 {"merge", "merge 2nd device (ms)"}};
  for (const auto& [key, label] : rows) {
    auto get = [key = std::string(key)](const std::map<std::string, std::string>& m) {
      auto found = m.find(key);
      return found == m.end() ? -1.0 : std::stod(found->second);
    };
    double l = get(columns["long"].values), c = get(columns["compact"].values);
    auto f = floor.find(key);
    double fl = f == floor.end() ? -1.0 : f->second;
    if (std::string(key) == "db_size") {
      l /= 1048576.0;
      c /= 1048576.0;
      fl /= 1048576.0;
    }
    char floor_text[32] = "-";
    if (fl >= 0) std::snprintf(floor_text, sizeof floor_text, "%.2f", fl);
    std::printf("%-22s %12.2f %12.2f %12s %8.2f\n", label, l, c, floor_text, c > 0 ? l / c : 0.0);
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
  }
  std::printf("rows listed: long %s, compact %s\n", columns["long"].values["rows"].c_str(),
              columns["compact"].values["rows"].c_str());
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}

}  // namespace
}  // namespace tavrel::core

int main(int argc, char** argv) {
  using namespace tavrel::core;
  std::string mode;
  std::filesystem::path folder;
  const Options o = parse(argc, argv, mode, folder);
  if (mode == "--generate") return generate(o, folder, false);
  if (mode == "--generate-compact") return generate(o, folder, true);
  if (mode == "--measure") return measure(o, folder);
  if (mode == "--resident") return resident(folder);
  if (mode == "--content") return dump_content(folder);
  if (mode == "--export") return export_first(o, folder, argv[argc - 1]);
  if (mode == "--second")
    return second_device(o, argv[argc - 3], folder, argv[argc - 2], argv[argc - 1]);
  if (mode == "--merge") return merge_second(o, folder, argv[argc - 1]);
  if (o.verify) return verify(o);
  return parent(o);
}
