/*
 * Merges the companion lists of the coded acts into one ranked list of suggestions. Frequencies
 * are summed per companion act, then acts already coded or without a version on the date are
 * dropped, and the rest is sorted and cut. Conflicts are worked out last, for the acts that
 * survive the cut; they mark a suggestion without removing it or changing its rank.
 */
#include "ccam/companions/companions_for.h"

#include <algorithm>
#include <map>

namespace ccam {
namespace {

struct Accumulated {
  std::size_t best = 0;
  std::uint32_t sum = 0;
};

struct Candidate {
  ActCode code;
  Accumulated totals;
  const ActVersion* version;
};

bool conflicts(const Nomenclature& nomenclature, const std::vector<ActCode>& coded,
               const Candidate& candidate, const Date& date) {
  const auto& pairs = nomenclature.incompatible_acts();
  for (const ActCode& s : coded) {
    // The pair is built with the lower code first whichever act is coded, so one lookup covers
    // both orders.
    const ActCodePair pair =
        s < candidate.code ? ActCodePair{s, candidate.code} : ActCodePair{candidate.code, s};
    if (pairs.contains(pair)) return true;
  }
  // Past this point a complementary act is in conflict unless some coded main act in force on the
  // date lists it.
  if (candidate.version->kind != ActKind::kComplementary) return false;
  for (const ActCode& s : coded) {
    const ActVersion* main = nomenclature.act_at(s, date);
    if (main == nullptr || main->kind == ActKind::kComplementary) continue;
    for (const Activity& activity : main->activities) {
      for (const AssociatedAct& associated : activity.associated_acts) {
        if (associated.act == candidate.code) return false;
      }
    }
  }
  return true;
}

}  // namespace

std::vector<CompanionSuggestion> companions_for(const Nomenclature& nomenclature,
                                                const CompanionTable& table,
                                                const std::vector<ActCode>& coded,
                                                const Date& date) {
  std::vector<ActCode> keys(coded);
  std::sort(keys.begin(), keys.end());
  // Without this, an act coded twice would add its companions' frequencies twice. The sorted order
  // also serves the binary search below.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  std::map<ActCode, Accumulated> accumulator;
  for (const ActCode& key : keys) {
    const auto companions = table.get(key);
    for (std::size_t i = 0; i < companions.size(); ++i) {
      // A new entry starts with a sum of 0 because the frequency is added below for new and
      // existing entries alike. Frequencies 3000 and 1500 from two keys give 4500.
      auto [it, inserted] = accumulator.try_emplace(companions[i].code, Accumulated{i, 0});
      it->second.best = std::min(it->second.best, i);
      it->second.sum += companions[i].frequency;
    }
  }

  std::vector<Candidate> candidates;
  for (const auto& [code, totals] : accumulator) {
    if (std::binary_search(keys.begin(), keys.end(), code)) continue;
    const ActVersion* version = nomenclature.act_at(code, date);
    if (version == nullptr) continue;
    candidates.push_back(Candidate{code, totals, version});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.totals.sum != b.totals.sum) return a.totals.sum > b.totals.sum;
    if (a.totals.best != b.totals.best) return a.totals.best < b.totals.best;
    return a.code < b.code;
  });
  if (candidates.size() > kMaxCompanionSuggestions) {
    candidates.erase(candidates.begin() + kMaxCompanionSuggestions, candidates.end());
  }

  std::vector<CompanionSuggestion> suggestions;
  if (candidates.empty()) return suggestions;
  // Frequencies are at least 1, so the top sum is never 0.
  const std::uint64_t top = candidates.front().totals.sum;
  for (const Candidate& candidate : candidates) {
    const auto frequency =
        static_cast<std::uint16_t>((candidate.totals.sum * std::uint64_t{1000} + top / 2) / top);
    suggestions.push_back(CompanionSuggestion{candidate.code, frequency,
                                              conflicts(nomenclature, keys, candidate, date)});
  }
  return suggestions;
}

}  // namespace ccam
