// Workloads over the shipped nomenclature (decoded once):
//   SearchIndexBuild   building the search index of a fresh copy
//   Search             1,000 queries drawn from the shipped labels (word
//                      prefixes, whole and partial codes, words with their
//                      accents dropped or swapped), limit 50, date
//                      2026-01-01; per-query p50/p95 (µs)
//   Fts5               the same 1,000 queries on SQLite FTS5 over the same
//                      labels (unicode61 remove_diacritics 2, prefix index,
//                      each token a prefix term, ORDER BY rank LIMIT 50);
//                      per-query p50/p95 (µs), and the ratio of our p50 to
//                      FTS5's
//   Pricing            check_billing of 8 coded acts (modifiers, sides,
//                      one complementary act) on the shipped acts with the
//                      fixture rule tables below, grid 3; p50/p99 (µs)
// Goals: search p95 < 1 ms and p50 no slower than FTS5; pricing p99 < 100 µs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ccam/billing/check_billing.h"
#include "ccam/search/act_search.h"
#include "ccam/search/fold_text.h"
#include "ccam/search/search_index.h"
#include "ccam/storage/builtin_snapshot.h"

namespace {

using Clock = std::chrono::steady_clock;
// Sets the number of timing samples as well: Search and Fts5 each run 5 passes over the list, so 5
// × 1,000 = 5,000 per-query times go into their quantiles.
constexpr std::size_t kQueries = 1000;
// The SELECT in Fts5 spells out its own LIMIT 50. Change both together, or the two engines no
// longer return lists of the same maximum length.
constexpr std::size_t kLimit = 50;
const ccam::Date kDate = ccam::make_date(2026, 1, 1);

// Loads on the first call and hands out the same object afterwards. The object is never deleted,
// so references into its acts and labels stay valid until the process ends.
const ccam::Nomenclature& shipped() {
  static const ccam::Nomenclature* n = [] {
    auto loaded = ccam::load_builtin_nomenclature();
    // An empty list has to stop the run here, because make_queries takes a random number modulo
    // acts.size(), which would divide by zero.
    if (!loaded || loaded->acts().empty()) {
      std::fprintf(stderr, "the shipped nomenclature is empty: build with the CCAM tables\n");
      std::exit(1);
    }
    return new ccam::Nomenclature(std::move(*loaded));
  }();
  return *n;
}

// Splits a UTF-8 label into words of letters (bytes >= 0x80 count as
// letters so that accented words stay whole).
std::vector<std::string> words_of(const std::string& label) {
  // Collects bytes until a non-letter closes the word, so spaces, digits and ASCII punctuation
  // separate words and are dropped: "genou, par abord" gives "genou", "par" and "abord".
  std::vector<std::string> words;
  std::string word;
  for (char c : label) {
    // isalpha is undefined for negative values, which a plain char holding a UTF-8 byte can have,
    // hence the conversion first.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || std::isalpha(u)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified content, so it is cleared before the next word is
      // collected.
      word.clear();
    }
  }
  // A label that ends in a letter has no separator after its last word, so that word is added
  // here.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Works on bytes: é, è and à are two bytes in UTF-8, 0xC3 and then 0xA9, 0xA8 or 0xA0. Other
// characters, capital accented letters included, are copied unchanged. Only é draws from rng, so
// the number of draws depends on the word.
std::string drop_or_swap_accents(const std::string& word, std::mt19937& rng) {
  // é -> e or è, è -> é, à -> a: misspelt accents as typed.
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i + 1 < word.size() && word[i] == '\xC3') {
      const char next = word[i + 1];
      if (next == '\xA9') {
        out += (rng() % 2) ? "e" : "\xC3\xA8";
        // Steps over the second byte of the character. Left in place, it would be copied alone
        // after the replacement and make the query invalid UTF-8.
        ++i;
        continue;
      }
      if (next == '\xA8') {
        out += "\xC3\xA9";
        ++i;
        continue;
      }
      if (next == '\xA0') {
        out += "a";
        ++i;
        continue;
      }
    }
    out.push_back(word[i]);
  }
  return out;
}

// Returns at least the requested number of bytes, or the whole word if it is shorter, and extends
// the cut past continuation bytes (10xxxxxx) so that no character is split. For "été" (5 bytes)
// and a request of 4, the cut falls inside the last é and moves to 5.
std::string prefix(const std::string& word, std::size_t bytes) {
  std::size_t cut = std::min(bytes, word.size());
  while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
  return word.substr(0, cut);
}

std::vector<std::string> make_queries() {
  const auto& acts = shipped().acts();
  // The fixed seed makes repeated runs of one build over the same acts draw the same queries, so
  // their timings can be compared.
  std::mt19937 rng(20260101);
  std::vector<std::string> queries;
  // Tests the size of the list and does not count rounds, because a round adds nothing when the
  // label has too few usable words.
  while (queries.size() < kQueries) {
    const ccam::Act& act = acts[rng() % acts.size()];
    // Relies on each act having at least one version, and on the last one having a label.
    const std::string& label = *act.versions.back().label;
    std::vector<std::string> words = words_of(label);
    // The length is in bytes, not letters: "né" (3 bytes) is dropped while "été" (5 bytes) stays.
    std::erase_if(words, [](const std::string& w) { return w.size() < 4; });
    const std::string code(act.code.text());
    switch (rng() % 5) {
      case 0:  // a code, in lower case
        queries.push_back(ccam::fold_text(code));
        break;
      case 1:  // the beginning of a code
        queries.push_back(code.substr(0, 4));
        break;
      case 2:  // one word prefix
        if (!words.empty()) queries.push_back(prefix(words[rng() % words.size()], 3 + rng() % 5));
        break;
      case 3:  // two word prefixes
        if (words.size() >= 2) {
          // The draw stops at size() - 2 so that words[i + 1] exists. The two words are neighbours
          // after the short ones were removed: "Ostéotomie du tibia" can give a prefix of
          // "Ostéotomie" with one of "tibia".
          const std::size_t i = rng() % (words.size() - 1);
          queries.push_back(prefix(words[i], 4 + rng() % 4) + " " +
                            prefix(words[i + 1], 3 + rng() % 5));
        }
        break;
      default:  // a whole word with its accents dropped or swapped
        if (!words.empty())
          queries.push_back(drop_or_swap_accents(words[rng() % words.size()], rng));
    }
  }
  return queries;
}

const std::vector<std::string>& queries() {
  // Built once and shared, so Search and Fts5 are timed on identical queries in the same order.
  static const std::vector<std::string> q = make_queries();
  return q;
}

// Takes the samples by value and sorts its own copy, so the caller's vector keeps its order. There
// must be at least one sample and high_quantile must be below 1, or the index would run past the
// end. With 5,000 samples, p50 is element 2,500 and p95 element 4,750, counted from zero.
void report(benchmark::State& state, std::vector<double> micros, double high_quantile,
            const char* high_name) {
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters[high_name] =
      micros[static_cast<std::size_t>(static_cast<double>(micros.size()) * high_quantile)];
  state.counters["calls"] = static_cast<double>(micros.size());
}

// Carries the median from Search to Fts5. It stays 0 when Search has not run before, for instance
// under a filter, and Fts5 then leaves the ratio out.
double p50_search = 0;
double p50_fts5 = 0;

void SearchIndexBuild(benchmark::State& state) {
  for (auto _ : state) {
    ccam::SearchIndex index = ccam::build_search_index(shipped().acts());
    benchmark::DoNotOptimize(index.terms.data());
    state.counters["terms"] = static_cast<double>(index.terms.size());
  }
}
BENCHMARK(SearchIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void Search(benchmark::State& state) {
  // The index is requested once before the loop, so whatever that first call costs stays out of
  // the per-query times.
  const ccam::Nomenclature& n = shipped();
  (void)ccam::search_index_of(n);
  std::vector<double> micros;
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& q : queries()) {
      // Each query is timed on its own, since the library's own figure covers a whole pass of
      // 1,000 queries and cannot give quantiles.
      const auto start = Clock::now();
      const auto results = ccam::search(n, q, kLimit, kDate);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      found += results.size();
    }
  }
  state.counters["results_per_query"] =
      static_cast<double>(found) / static_cast<double>(micros.size());
  report(state, micros, 0.95, "p95_us");
  // report sorted only its copy, so the samples are sorted again here before the median is read.
  std::sort(micros.begin(), micros.end());
  p50_search = micros[micros.size() / 2];
}
BENCHMARK(Search)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each token of the folded query as a quoted prefix term: the nearest FTS5
// form of "every word, as a prefix".
std::string fts5_query(const std::string& q) {
  // The query "osteo gen" becomes "osteo"* "gen"*. The quotes keep a token from being read as an
  // FTS5 operator, and the space between terms means that both must match.
  std::string out;
  for (const std::string& token : ccam::tokenize(q)) {
    if (!out.empty()) out += " ";
    out += "\"" + token + "\"*";
  }
  return out;
}

void Fts5(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               "CREATE VIRTUAL TABLE acts USING fts5(code, label, "
               "tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3 4 5')",
               nullptr, nullptr, nullptr);
  // One transaction around all the inserts avoids a separate commit for each act.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO acts(code, label) VALUES (?, ?)", -1, &insert, nullptr);
  for (const ccam::Act& act : shipped().acts()) {
    const std::string code(act.code.text());
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as code is destroyed at the end
    // of each round.
    sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, act.versions.back().label->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    // A statement must be reset after a step before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  // The match strings are prepared outside the timed part, so the FTS5 samples cover binding,
  // stepping and resetting, but not tokenizing.
  std::vector<std::string> matches;
  for (const std::string& q : queries()) matches.push_back(fts5_query(q));
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT code FROM acts WHERE acts MATCH ? ORDER BY rank LIMIT 50", -1,
                     &select, nullptr);
  std::vector<double> micros;
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& m : matches) {
      const auto start = Clock::now();
      sqlite3_bind_text(select, 1, m.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(select) == SQLITE_ROW) ++found;
      sqlite3_reset(select);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  // The statement has to be finalized before the close, because sqlite3_close refuses to close a
  // connection that still has open statements.
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["results_per_query"] =
      static_cast<double>(found) / static_cast<double>(micros.size());
  report(state, micros, 0.95, "p95_us");
  std::sort(micros.begin(), micros.end());
  p50_fts5 = micros[micros.size() / 2];
  // A value below 1 means that the median of Search is the lower one.
  if (p50_search > 0) state.counters["search_p50_over_fts5_p50"] = p50_search / p50_fts5;
}
BENCHMARK(Fts5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The shipped acts with rule tables of the official shape, grid 3:
// association rates 1000/500/750/1000/1000, complementary acts at 1000,
// modifiers F ×1.195, J +15.00 €, K ×1.2, U +25.15 € (once per claim),
// P +40.00 €, at most 4 pricing modifiers, F+J, F+U, J+K, K+U permitted.
const ccam::Nomenclature& pricing_fixture() {
  static const ccam::Nomenclature* n = [] {
    ccam::NomenclatureParts parts;
    parts.version_date = shipped().version_date();
    parts.history_start = shipped().history_start();
    parts.acts = shipped().acts();
    parts.incompatible_pairs.assign(shipped().incompatible_acts().begin(),
                                    shipped().incompatible_acts().end());
    // Wraps a value in a single period that starts on 2020-01-01 and has no end, so it covers
    // kDate. The element type is deduced from the argument, which is why callers write
    // std::uint32_t{1000} or std::uint8_t{4} rather than a bare number.
    auto always = [](auto value) {
      using V = decltype(value);
      return std::vector<ccam::DatedValue<V>>{
          ccam::DatedValue<V>{ccam::make_date(2020, 1, 1), std::nullopt, value}};
    };
    const std::uint32_t rates[] = {1000, 500, 750, 1000, 1000};
    for (std::uint8_t code = 1; code <= 5; ++code) {
      // Codes start at 1 and the array at 0: code 2 takes rates[1], which is 500 per mille, or
      // half the price.
      parts.rules.association_rates[{*ccam::association_code(code), 3}] = always(rates[code - 1]);
    }
    parts.rules.complementary_rates[3] = always(std::uint32_t{1000});
    // A modifier has a factor in thousandths and an amount in cents. F is (1195, 0), a factor of
    // 1.195 with nothing added; J is (1000, 1500), a factor of 1 plus 15.00 €.
    auto rate = [](std::uint32_t per_mille, std::int64_t amount) {
      return std::vector<ccam::ModifierRate>{
          ccam::ModifierRate{ccam::make_date(2020, 1, 1), std::nullopt, ccam::make_shared_text("m"),
                             per_mille, amount}};
    };
    auto m = [](char c) { return *ccam::modifier_code(static_cast<char32_t>(c)); };
    parts.rules.modifier_rates[{m('F'), 3}] = rate(1195, 0);
    parts.rules.modifier_rates[{m('J'), 3}] = rate(1000, 1500);
    parts.rules.modifier_rates[{m('K'), 3}] = rate(1200, 0);
    parts.rules.modifier_rates[{m('U'), 3}] = rate(1000, 2515);
    parts.rules.modifier_rates[{m('P'), 3}] = rate(1000, 4000);
    for (auto [a, b] : {std::pair{'F', 'J'}, {'F', 'U'}, {'J', 'K'}, {'K', 'U'}}) {
      parts.rules.modifier_combinations[{m(a), m(b)}] = {
          ccam::DateSpan{ccam::make_date(2020, 1, 1), std::nullopt}};
    }
    parts.rules.modifier_once_per_claim[m('U')] = always(std::uint8_t{1});
    parts.rules.max_modifiers = always(std::uint8_t{4});
    return new ccam::Nomenclature(ccam::Nomenclature::from_parts(std::move(parts)));
  }();
  return *n;
}

void Pricing(benchmark::State& state) {
  const ccam::Nomenclature& n = pricing_fixture();
  ccam::BillingInput input;
  input.date = kDate;
  // Must be the grid under which pricing_fixture enters its rates, which is 3 throughout.
  input.grid = 3;
  input.birth_date = ccam::make_date(1970, 5, 4);
  auto m = [](char c) { return *ccam::modifier_code(static_cast<char32_t>(c)); };
  struct Act {
    const char* code;
    const char* modifiers;
    std::optional<ccam::LimbSide> side;
  };
  // The modifier pairs used here, FJ and KU, are among the combinations the fixture permits, and U
  // appears on one act only, in keeping with its once-per-claim rule.
  const Act acts[] = {{"NFFC004", "FJ", ccam::LimbSide::kLeft},
                      {"NFFC004", "", ccam::LimbSide::kRight},
                      {"HHFA016", "KU", std::nullopt},
                      {"LMSA003", "F", std::nullopt},
                      {"DEFA002", "", std::nullopt},
                      {"JQGD010", "P", std::nullopt},
                      {"AAFA001", "J", std::nullopt},
                      {"YYYY300", "", std::nullopt}};
  for (const Act& a : acts) {
    // The code is dereferenced without a test, so each entry in the table must be a well-formed
    // act code.
    ccam::CodedAct coded{*ccam::parse_act_code(a.code), {}, {}, {}, {}, a.side};
    for (const char* c = a.modifiers; *c; ++c) coded.modifiers.push_back(m(*c));
    input.acts.push_back(coded);
  }
  std::vector<double> micros;
  std::int64_t total = 0;
  for (auto _ : state) {
    // The benchmark runs a single iteration, so this inner loop supplies the 10,000 samples. The
    // p99 is then element 9,900 of the sorted times, with 99 samples above it.
    for (int i = 0; i < 10'000; ++i) {
      const auto start = Clock::now();
      const ccam::PricingResult result = ccam::check_billing(n, input);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      total = result.total;
    }
  }
  state.counters["total_cents"] = static_cast<double>(total);
  report(state, micros, 0.99, "p99_us");
}
BENCHMARK(Pricing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
