// The pricing of one stored procedure as every list of procedures keeps it
// (price_entry_acts condensed into the money summary, the findings and the
// two flags), and the pricing context a service binds once per call.
#pragma once

#include <optional>

#include "expected/expected.h"
#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/application/pricing_memo.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/procedure_pricing.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// Never fails: a procedure that cannot be priced has no known CCAM total.
// Thread rules: any thread, as the reference allows.
ProcedurePricing price_procedure(const PricingContext& context, const EntryContent& content);

// What a service prices with, loaded once per call: the catalog index and
// the stored billing profile, and what a kept pricing must have been
// computed from to be used (pricing_memo.h).
struct PricingInputs {
  CatalogIndex catalogs;
  std::optional<BillingProfile> profile;
  PricingBasis basis;
};

// Reads all catalog items and the stored billing profile.
// Errors: storage, with the store's text.
Expected<PricingInputs, ProcedureLogError> load_pricing_inputs(
    const ProcedureLogServices& services);

// The pricer over `inputs` and the services' reference; borrows both. It
// uses and fills the services' pricing memo when they have one.
EntryPricer entry_pricer(const ProcedureLogServices& services, const PricingInputs& inputs);

}  // namespace tavrel::core::procedure_log
