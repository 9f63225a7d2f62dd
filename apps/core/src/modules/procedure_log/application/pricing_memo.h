// The pricings of stored procedures kept between calls, so that a listing
// after a small change prices only what changed. A kept pricing is used
// only when everything it was computed from is the same: the procedure
// itself (compared in full), the catalogs (the same list the catalog store
// hands out while its document's heads do not move), the stored billing
// profile and the nomenclature in use. A change of the catalogs, the
// profile or the nomenclature drops every kept pricing. Nothing kept
// depends on the day.
// Thread rules: any thread; several calls at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "crypto/uuid.h"
#include "foundation/records/catalog_records.h"
#include "foundation/records/record_cache.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/procedure_pricing.h"

namespace tavrel::core::procedure_log {

// What every pricing of one call is computed from. The lists are held so
// that their identity cannot be taken by another list while kept.
struct PricingBasis {
  CatalogRecords::List catalogs;
  std::optional<BillingProfile> profile;
  // The nomenclature in use; null when the reference cannot tell, and then
  // nothing is kept.
  std::shared_ptr<const void> nomenclature;

  bool same_as(const PricingBasis& other) const {
    return catalogs == other.catalogs && profile == other.profile &&
           nomenclature == other.nomenclature;
  }
};

class PricingMemo {
 public:
  // The kept pricing of `entry` under `basis`; none when there is none or
  // the procedure differs from the one priced.
  std::optional<ProcedurePricing> find(const PricingBasis& basis, const ProcedureEntry& entry);
  // Keeps `pricing` for `entry` under `basis`; a new basis drops the others.
  void keep(const PricingBasis& basis, const ProcedureEntry& entry,
            const ProcedurePricing& pricing);

 private:
  struct Kept {
    ProcedureEntry entry;
    ProcedurePricing pricing;
  };

  StoreMutex mutex_;
  std::optional<PricingBasis> basis_ TAVREL_GUARDED_BY(mutex_);
  std::unordered_map<crypto::Uuid, std::shared_ptr<const Kept>, IdHash> kept_
      TAVREL_GUARDED_BY(mutex_);
};

}  // namespace tavrel::core::procedure_log
