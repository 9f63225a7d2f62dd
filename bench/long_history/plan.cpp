/*
 * Turns a seed and the options into a full list of procedures and catalog merges, drawing
 * everything from one generator. Because the draws share one sequence, adding, removing or
 * reordering a single one changes all that is drawn after it. Text comes from fixed word and
 * syllable lists, cut on character boundaries, and catalog items come from a skewed pick. Nothing
 * is stored here; the caller gets plain data, and calling again with the same options gives the
 * same plan.
 */
#include "long_history/plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tavrel::core::long_history {

namespace {

// The number and order of the words are part of the seeded result: a change here changes the notes
// of every seed. A word listed twice is drawn twice as often.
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

// A skewed pick: a few items are used often, most rarely.
Ref pick(Rng& rng, int pool) {
  // Squaring favours low indexes: u = 0.5 in a pool of 70 gives 17, so half the picks fall in
  // about the first quarter. As u stays below 1, the index stays below the size.
  const double u = rng.unit();
  return {pool, static_cast<int>(std::floor(std::pow(u, 2.0) * kPools[pool].size))};
}

}  // namespace

std::string utf8_prefix(const std::string& text, std::size_t length) {
  if (length >= text.size()) return text;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  // The loop above steps back while the first byte left out is a continuation byte. Cutting "é"
  // (two bytes) at length 1 therefore gives an empty string, not half a character.
  return text.substr(0, length);
}

// Adds whole words until the length is reached or passed, then cuts the excess. About 8 separators
// in 100 are a full stop, and a length of 0 gives an empty string.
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
  // Each syllable starts with an ASCII letter, so changing the first byte alone cannot split a
  // character.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The seed picks one of seven tag bytes, 0x60 to 0x66, so seeds that differ by a multiple of 7
// share their ids.
std::string procedure_id(int n, std::uint64_t seed) {
  return bench::sample_id(n, static_cast<std::uint8_t>(0x60 + seed % 7)).to_string();
}

History plan_history(const Options& o) {
  Rng rng(o.seed);
  History h;
  // The size must be positive and leave a spacing of at least 2 ms, because half the spacing is
  // used as a modulus below.
  const std::int64_t spacing = kFiveYearsMs / o.size;
  for (int n = 0; n < o.size; ++n) {
    Plan p;
    p.number = n;
    p.id = procedure_id(n, o.seed);
    // The random shift is less than half the spacing, so start times strictly increase with the
    // procedure number.
    p.start_ms = kStartMs + n * spacing + static_cast<std::int64_t>(rng.below(spacing / 2));
    p.surgery_ms = p.start_ms - static_cast<std::int64_t>(rng.below(3)) * kDayMs;
    p.last_name = name(rng);
    p.first_name = name(rng);
    const double u = rng.unit();
    // One note in 20 is empty. The other lengths spread evenly on a logarithmic scale: u = 0 gives
    // 60 bytes, 0.5 gives 300, and values near 1 approach 1,500.
    p.notes =
        rng.chance(50) ? "" : prose(rng, static_cast<std::size_t>(300 * std::pow(5.0, 2 * u - 1)));
    // The second test draws a number only when there are notes, so an empty note also shifts the
    // sequence.
    p.retype = !p.notes.empty() && rng.chance(50);
    const double v = rng.unit();
    // Same scale as the notes, from about 16 to 600 bytes with a middle value of 100; one in ten
    // is empty.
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
    // The fee can be present and zero, which differs from the quarter of the plans that have none.
    if (rng.chance(750)) p.over_fee = 1000 * rng.range(0, 30);
    p.duration = static_cast<std::uint32_t>(rng.range(15, 240));
    p.emergency = rng.chance(150);
    p.follow_up_ms = p.start_ms + rng.range(1, 60) * kDayMs;
    const int payments = rng.range(1, 3);
    for (int k = 0; k < payments; ++k) {
      // Adding k milliseconds keeps payments drawn for the same day apart, so the sort below has
      // no ties and gives one order on every library. The braces matter too: their draws are
      // evaluated from left to right.
      p.payments.push_back({p.start_ms + rng.range(1, 60) * kDayMs + k, 2000 * rng.range(1, 50),
                            "chèque " + std::to_string(rng.below(1'000'000))});
    }
    std::sort(p.payments.begin(), p.payments.end(),
              [](const Payment& a, const Payment& b) { return a.at_ms < b.at_ms; });
    if (rng.chance(20)) {
      // Starts at day 61, after the follow-up and the last payment, which come at most 60 days
      // after the start.
      p.delete_ms = p.start_ms + rng.range(61, 120) * kDayMs;
      if (rng.chance(500)) p.restore_ms = p.delete_ms + rng.range(1, 30) * kDayMs;
    }
    p.saves = rng.range(o.saves_lo, o.saves_hi);
    for (int k = 0; k < 64; ++k) p.steps.push_back(rng.range(20, 80));
    h.plans.push_back(std::move(p));
  }
  for (int m = 0; m < kMerges; ++m) {
    // Merges take turns between pathologies, surgery types and tags.
    const int pools[] = {0, 1, 4};
    Merge merge;
    merge.pool = pools[m % 3];
    // Spreads the merges evenly and keeps them off both ends: with 3,100 procedures they fall at
    // 100, 200 and so on up to 3,000.
    merge.at_procedure = (m + 1) * o.size / (kMerges + 1);
    merge.source = static_cast<int>(rng.below(kPools[merge.pool].size));
    merge.target = static_cast<int>(rng.below(kPools[merge.pool].size));
    // An item cannot be merged into itself, so an equal target moves to the next index and wraps
    // to 0 at the end of the pool.
    if (merge.source == merge.target) merge.target = (merge.target + 1) % kPools[merge.pool].size;
    h.merges.push_back(merge);
  }
  return h;
}

}  // namespace tavrel::core::long_history
