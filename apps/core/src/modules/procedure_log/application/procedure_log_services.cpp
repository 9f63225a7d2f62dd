/*
 * Puts the session's services together and writes the default catalog values. Both ways of
 * assembling end in the overload that takes a ready reference holder, which adds new, empty memos;
 * the other overload first makes the holder from the store.
 */
#include "modules/procedure_log/application/procedure_log_services.h"

#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"

namespace tavrel::core::procedure_log {

ProcedureLogServices assemble_procedure_log_services(ProcedureLogStores stores, SealedStore store,
                                                     std::shared_ptr<const Clock> clock) {
  return assemble_procedure_log_services(
      std::move(stores), std::make_shared<StoredCcamReference>(std::move(store)), std::move(clock));
}

std::shared_ptr<CcamReference> open_reference_loading(SealedStore store) {
  // kAtOnce sets this holder apart from the one made above, which leaves that argument at its
  // default.
  return std::make_shared<StoredCcamReference>(std::move(store), ShippedDecoding::kAtOnce);
}

ProcedureLogServices assemble_procedure_log_services(ProcedureLogStores stores,
                                                     std::shared_ptr<CcamReference> reference,
                                                     std::shared_ptr<const Clock> clock) {
  return ProcedureLogServices{std::move(stores), std::move(reference), std::move(clock),
                              std::make_shared<PricingMemo>(), std::make_shared<SearchTextMemo>()};
}

Expected<void, ProcedureLogError> seed_default_catalogs(const ProcedureLogServices& services) {
  for (std::string_view label : kDefaultAdverseEventTypes) {
    // A failure returns from here at once; the labels handled before it are not undone.
    TAVREL_TRY(ensure_catalog_value(services, CatalogKind::adverseEventType, label, std::nullopt));
  }
  return {};
}

}  // namespace tavrel::core::procedure_log
