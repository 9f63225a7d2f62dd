/*
 * Prices procedures and condenses the result for lists. load_pricing_inputs reads the catalogs and
 * the profile once, together with the basis that identifies them; entry_pricer then returns a
 * function that asks the memo under that basis before it calls price_procedure. That function
 * holds references, so the services and the inputs must outlive it.
 */
#include "modules/procedure_log/application/procedure_pricing.h"

#include <algorithm>
#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

namespace {

bool any_coding_error(const std::vector<PricingIssue>& issues) {
  return std::any_of(issues.begin(), issues.end(),
                     [](const PricingIssue& issue) { return is_coding_error(issue.kind); });
}

}  // namespace

ProcedurePricing price_procedure(const PricingContext& context, const EntryContent& content) {
  EntryPricing priced = price_entry_acts(context, content);
  ProcedurePricing pricing;
  pricing.unpriced = entry_unpriced(priced.lines, priced.issues);
  pricing.coding_problem = any_coding_error(priced.issues);
  // An unknown total becomes 0 cents, so this field alone cannot tell it from a real zero.
  pricing.billable_cents = priced.total.value_or(0);
  for (const EntryLine& line : priced.lines) {
    // A coding error may sit on the entry or on a single line; one in either place sets the flag.
    pricing.coding_problem = pricing.coding_problem || any_coding_error(line.priced.issues);
  }
  pricing.summary = std::move(priced.payments);
  pricing.findings = std::move(priced.findings);
  return pricing;
}

Expected<PricingInputs, ProcedureLogError> load_pricing_inputs(
    const ProcedureLogServices& services) {
  // The nomenclature is named before anything is priced, so that a pricing
  // made after an import is never kept under the earlier nomenclature.
  std::shared_ptr<const void> nomenclature = services.reference->nomenclature_in_use();
  auto items = services.stores.catalogs->all();
  if (!items) return make_unexpected(catalog_storage_failure(std::move(items).error()));
  auto profile = services.stores.profile->billing_profile();
  if (!profile) return make_unexpected(catalog_storage_failure(std::move(profile).error()));
  // The index is built from the very list the basis holds, so a pricing is not kept under catalogs
  // it was not made with.
  return PricingInputs{index_catalog_items(**items), *profile,
                       PricingBasis{*items, *profile, std::move(nomenclature)}};
}

EntryPricer entry_pricer(const ProcedureLogServices& services, const PricingInputs& inputs) {
  return [&services, &inputs](const ProcedureEntry& entry) {
    PricingMemo* memo = services.pricing_memo.get();
    if (memo) {
      if (std::optional<ProcedurePricing> kept = memo->find(inputs.basis, entry)) return *kept;
    }
    ProcedurePricing pricing = price_procedure(
        PricingContext{inputs.catalogs, *services.reference, inputs.profile}, entry.content);
    // The whole entry is handed over, since find compares it in full before giving the pricing
    // back.
    if (memo) memo->keep(inputs.basis, entry, pricing);
    return pricing;
  };
}

}  // namespace tavrel::core::procedure_log
