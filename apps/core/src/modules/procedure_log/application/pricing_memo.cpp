/*
 * Keeps the latest pricing per procedure id, all under one shared basis. A keep with a different
 * basis replaces the whole map, and find answers only for an equal basis and an equal entry.
 */
#include "modules/procedure_log/application/pricing_memo.h"

#include <utility>

namespace tavrel::core::procedure_log {

std::optional<ProcedurePricing> PricingMemo::find(const PricingBasis& basis,
                                                  const ProcedureEntry& entry) {
  if (!basis.nomenclature) return std::nullopt;
  std::shared_ptr<const Kept> kept;
  {
    StoreLock lock(mutex_);
    if (!basis_ || !basis_->same_as(basis)) return std::nullopt;
    const auto found = kept_.find(entry.id);
    if (found == kept_.end()) return std::nullopt;
    // The shared pointer keeps the value alive if another call replaces it once the lock is
    // released.
    kept = found->second;
  }
  // Compared outside the lock: the kept value is immutable.
  if (!(kept->entry == entry)) return std::nullopt;
  return kept->pricing;
}

void PricingMemo::keep(const PricingBasis& basis, const ProcedureEntry& entry,
                       const ProcedurePricing& pricing) {
  if (!basis.nomenclature) return;
  auto kept = std::make_shared<const Kept>(Kept{entry, pricing});
  // Declared outside the locked block, so that a dropped map is destroyed after the mutex is
  // released.
  std::unordered_map<crypto::Uuid, std::shared_ptr<const Kept>, IdHash> dropped;
  {
    StoreLock lock(mutex_);
    if (!basis_ || !basis_->same_as(basis)) {
      basis_ = basis;
      dropped = std::exchange(kept_, {});
    }
    kept_[entry.id] = std::move(kept);
  }
}

}  // namespace tavrel::core::procedure_log
