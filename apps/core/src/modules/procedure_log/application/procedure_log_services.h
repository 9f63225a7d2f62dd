// The procedure-log services of a session: the record stores, the reference
// holder (the nomenclature in use, over a clone of the session's store) and
// the core's clock. Every procedure-log, catalog, attention, billing and
// reference operation reaches the record stores and the nomenclature through
// it.
#pragma once

#include <memory>
#include <vector>

#include "expected/expected.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/time/clock.h"
#include "modules/procedure_log/application/ccam_reference.h"
#include "modules/procedure_log/application/pricing_memo.h"
#include "modules/procedure_log/application/search_text_memo.h"
#include "modules/procedure_log/errors/procedure_log_error.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"

namespace tavrel::core::procedure_log {

// Held by the session through a shared handle.
// Thread rules: immutable once assembled; the stores have their own rules.
struct ProcedureLogServices {
  ProcedureLogStores stores;
  // The one reference holder of the session; never null.
  std::shared_ptr<CcamReference> reference;
  std::shared_ptr<const Clock> clock;
  // The pricings kept between calls; null keeps none.
  std::shared_ptr<PricingMemo> pricing_memo;
  // The folded search texts kept between calls; null keeps none.
  std::shared_ptr<SearchTextMemo> search_text_memo;
};

// Assembles the services over `stores`, `store` (a clone of the session's,
// handed to the reference holder) and `clock`. Stops the process with "the bundled reminders are
// valid" and the rules' diagnostic when the rules compiled into the core do not parse; reports no
// failure otherwise. REQUIRES: `clock` is not null.
ProcedureLogServices assemble_procedure_log_services(ProcedureLogStores stores, SealedStore store,
                                                     std::shared_ptr<const Clock> clock);

// The reference holder of a session over `store` (a clone of the session's),
// which starts decoding the shipped nomenclature snapshot at once on a
// thread of its own, so that the decoding runs beside the opening of the
// documents and not on the first listing's path. Stops the process as
// assembling does when the rules compiled into the core do not parse.
std::shared_ptr<CcamReference> open_reference_loading(SealedStore store);

// As above, with the holder made by open_reference_loading. REQUIRES:
// `reference` and `clock` are not null.
ProcedureLogServices assemble_procedure_log_services(ProcedureLogStores stores,
                                                     std::shared_ptr<CcamReference> reference,
                                                     std::shared_ptr<const Clock> clock);

// The adverse-event types written when a vault is created, in order.
inline constexpr std::string_view kDefaultAdverseEventTypes[] = {
    "Equipement", "Personnel", "Flux & Logistique", "Organisationnel", "Patient", "Autre"};

// Ensures each default adverse-event type in order (ensure_catalog_value);
// the first failure ends it and is returned.
// Thread rules: any worker thread.
Expected<void, ProcedureLogError> seed_default_catalogs(const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
