// The pricings of stored procedures kept between calls (entry_memo.h). A
// kept pricing is used only when everything it was computed from is the
// same: the procedure's content (compared in full), the catalogs (the same
// list the catalog store hands out while its document's heads do not move),
// the stored billing profile and the nomenclature in use. A change of the
// catalogs, the profile or the nomenclature drops every kept pricing.
// Thread rules: any thread; several calls at a time.
#pragma once

#include <memory>
#include <optional>

#include "modules/procedure_log/application/entry_memo.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/procedure_pricing.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"

namespace tavrel::core::procedure_log {

// What every pricing of one call is computed from. The lists are held so
// that their identity cannot be taken by another list while kept.
struct PricingBasis {
  CatalogRecords::List catalogs;
  std::optional<BillingProfile> profile;
  // The nomenclature in use; null when the reference cannot tell, and then
  // nothing is kept.
  std::shared_ptr<const void> nomenclature;

  bool usable() const { return nomenclature != nullptr; }
  bool same_as(const PricingBasis& other) const {
    return catalogs == other.catalogs && profile == other.profile &&
           nomenclature == other.nomenclature;
  }
};

using PricingMemo = EntryMemo<PricingBasis, ProcedurePricing>;

}  // namespace tavrel::core::procedure_log
