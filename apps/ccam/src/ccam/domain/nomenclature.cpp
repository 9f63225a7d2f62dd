/*
 * Assembles the nomenclature from its parts and looks acts up by code and date. from_parts
 * establishes the order by code that the binary search in find_act depends on, and act_at builds
 * on find_act.
 */
#include "ccam/domain/nomenclature.h"

#include <algorithm>

namespace ccam {

Nomenclature Nomenclature::from_parts(NomenclatureParts parts) {
  Nomenclature n;
  n.version_ = parts.version;
  n.version_date_ = parts.version_date;
  n.history_start_ = parts.history_start;

  // The sort has to be stable, since std::unique below keeps the first of each run and that must
  // be the first act received.
  std::stable_sort(parts.acts.begin(), parts.acts.end(),
                   [](const Act& a, const Act& b) { return a.code < b.code; });
  // Of each run of equal codes the first stays.
  parts.acts.erase(std::unique(parts.acts.begin(), parts.acts.end(),
                               [](const Act& a, const Act& b) { return a.code == b.code; }),
                   parts.acts.end());
  n.acts_ = std::move(parts.acts);

  for (const auto& [a, b] : parts.incompatible_pairs) {
    if (a == b) continue;
    // Ordering the two codes makes (B, A) and (A, B) the same set element.
    n.incompatible_acts_.insert(a < b ? ActCodePair{a, b} : ActCodePair{b, a});
  }
  n.chapters_ = std::move(parts.chapters);
  n.rules_ = std::move(parts.rules);
  n.labels_ = std::move(parts.labels);
  // The caches live on the heap because a once_flag cannot be moved, while the nomenclature can.
  n.caches_ = std::make_unique<Caches>();
  return n;
}

const Act* Nomenclature::find_act(const ActCode& code) const {
  const auto it = std::lower_bound(acts_.begin(), acts_.end(), code,
                                   [](const Act& a, const ActCode& c) { return a.code < c; });
  if (it == acts_.end() || it->code != code) return nullptr;
  return &*it;
}

const ActVersion* Nomenclature::act_at(const ActCode& code, const Date& d) const {
  const Act* act = find_act(code);
  return act ? act->version_at(d) : nullptr;
}

}  // namespace ccam
