// The differences between the nomenclature in use and a newly imported one,
// each act compared in its version in force on its nomenclature's
// version date.
//
// Thread rules: pure; any thread.
#pragma once

#include <vector>

#include "ccam/domain/nomenclature.h"

namespace ccam {

// Each list ascending by code.
struct NomenclatureDiff {
  std::vector<ActCode> added;
  std::vector<ActCode> removed;
  std::vector<ActCode> relabelled;
  std::vector<ActCode> retariffed;

  friend bool operator==(const NomenclatureDiff&, const NomenclatureDiff&) = default;
};

// removed: in force in `current` on its version date, not in `next` on its
// own; added: the reverse; relabelled: full label texts differ; retariffed:
// tariff_rows differ (order included). An act may be both relabelled and
// retariffed.
NomenclatureDiff diff_nomenclatures(const Nomenclature& current, const Nomenclature& next);

}  // namespace ccam
