// Companion suggestions for a set of coded acts: the companions of every
// coded key act merged into one ranked list of at most 20 acts, leaving out
// acts already coded and acts not in force, and marking those that cannot
// be billed with the coded acts.
//
// Thread rules: pure; reads the table and the nomenclature only.
#pragma once

#include <cstdint>
#include <vector>

#include "ccam/companions/companion_table.h"
#include "ccam/domain/nomenclature.h"

namespace ccam {

struct CompanionSuggestion {
  ActCode code;
  // Per mille of the strongest suggestion of the same call (the first is
  // always 1000).
  std::uint16_t frequency;
  // True when the act forms an incompatible pair with a coded act, or is a
  // complementary act that no coded non-complementary act lists among its
  // activities' associated acts.
  bool conflicting;

  friend bool operator==(const CompanionSuggestion&, const CompanionSuggestion&) = default;
};

// The most suggestions one call returns.
inline constexpr std::size_t kMaxCompanionSuggestions = 20;

// Ranked by summed frequency, then best position in a key's list, then code;
// each act once, none of `coded`, each with a version in force on `date`.
std::vector<CompanionSuggestion> companions_for(const Nomenclature& nomenclature,
                                                const CompanionTable& table,
                                                const std::vector<ActCode>& coded,
                                                const Date& date);

}  // namespace ccam
