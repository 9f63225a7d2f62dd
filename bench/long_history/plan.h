// The seeded plan of five years of use: for each procedure, what is typed
// and when (names, notes, acts, payments and follow-up notes, deletions and
// restorations), and the catalog merges. The same seed and options give the
// same plan on every standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "long_history/support.h"

namespace tavrel::core::long_history {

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

// The longest prefix of `text` of at most `length` bytes that ends on a
// character boundary.
std::string utf8_prefix(const std::string& text, std::size_t length);

// Words of operative notes, `length` bytes of them (cut on a character
// boundary).
std::string prose(Rng& rng, std::size_t length);

// A patient name of 4 to 15 bytes.
std::string name(Rng& rng);

// The catalog pools: 300 items, created when first used.
struct Pool {
  CatalogKind kind;
  int size;
  const char* label;
};
inline constexpr Pool kPools[] = {
    {CatalogKind::pathology, 70, "Pathologie"},   {CatalogKind::surgeryType, 70, "Intervention"},
    {CatalogKind::laboratory, 20, "Laboratoire"}, {CatalogKind::codification, 100, "Acte"},
    {CatalogKind::tag, 30, "Étiquette"},          {CatalogKind::adverseEventType, 10, "Événement"}};
inline constexpr int kPoolCount = sizeof kPools / sizeof kPools[0];
inline constexpr int kMerges = 30;

struct Ref {
  int pool = 0;
  int index = 0;
};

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

std::string procedure_id(int n, std::uint64_t seed);
History plan_history(const Options& o);

}  // namespace tavrel::core::long_history
