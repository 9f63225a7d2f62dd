/*
 * Looks an act up in a symmetric index of incompatible pairs, which the nomenclature holds and
 * which is built on first use.
 */
#include "ccam/queries/incompatibility.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace ccam {

std::span<const ActCode> incompatible_acts_of(const Nomenclature& nomenclature,
                                              const ActCode& code) {
  using Index = std::map<ActCode, std::vector<ActCode>>;
  const Index& index = nomenclature.incompatibility_index().get_or_build([&] {
    auto built = std::make_shared<Index>();
    // Each pair is entered under both of its acts, so a lookup finds it whichever side the act was
    // on.
    for (const auto& [first, second] : nomenclature.incompatible_acts()) {
      (*built)[first].push_back(second);
      (*built)[second].push_back(first);
    }
    for (auto& [key, list] : *built) {
      if (list.size() > 1) std::sort(list.begin(), list.end());
    }
    return std::shared_ptr<const Index>(std::move(built));
  });
  const auto it = index.find(code);
  if (it == index.end()) return {};
  // The span points into the index's own vector, not into a copy.
  return it->second;
}

}  // namespace ccam
