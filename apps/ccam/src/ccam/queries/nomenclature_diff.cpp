/*
 * Compares two nomenclatures in two passes: the current acts yield the removals, the next acts
 * everything else.
 */
#include "ccam/queries/nomenclature_diff.h"

#include "ccam/queries/act_queries.h"

namespace ccam {

NomenclatureDiff diff_nomenclatures(const Nomenclature& current, const Nomenclature& next) {
  const Date a = current.version_date();
  const Date b = next.version_date();
  NomenclatureDiff diff;
  // Codes are appended in the order acts() gives them, so the lists' ascending order rests on that
  // order.
  for (const Act& act : current.acts()) {
    if (act.version_at(a) != nullptr && next.act_at(act.code, b) == nullptr) {
      diff.removed.push_back(act.code);
    }
  }
  for (const Act& act : next.acts()) {
    const ActVersion* vn = act.version_at(b);
    if (vn == nullptr) continue;
    const ActVersion* vc = current.act_at(act.code, a);
    if (vc == nullptr) {
      diff.added.push_back(act.code);
      // With no current version, there is no label or tariff to compare.
      continue;
    }
    if (*vc->label != *vn->label) diff.relabelled.push_back(act.code);
    if (tariff_rows(*vc) != tariff_rows(*vn)) diff.retariffed.push_back(act.code);
  }
  return diff;
}

}  // namespace ccam
