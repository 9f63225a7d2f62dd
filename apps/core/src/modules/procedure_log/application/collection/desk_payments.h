// The collection desk's work on one procedure: what was billed (its priced
// acts), and the recording or removal of a payment. A payment change reads
// and writes the stored procedure in one step under the entries document's
// mutex (the store's update primitive), so two desk calls on one procedure
// never drop each other's payment; the changed procedure obeys every rule of
// a procedure save. Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/pricing_records.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

struct DeskAct {
  std::optional<std::string> code;
  // The codification item's label when the item is in the catalogs and
  // has one (an item may carry only its code), else the nomenclature's
  // label of the act, else empty.
  std::string label;
  std::optional<LimbSide> side;
  std::vector<AppliedModifier> modifiers;
  // Absent when the act is not billable.
  std::optional<std::int64_t> amount_cents;
};

// The acts of procedure `id` priced at its surgery date with the stored
// profile, ordered by association code (principal, half, threeQuarters,
// specific, separateTime; none last), the procedure's order among equals.
// Errors: not found (missing or deleted), storage.
Expected<std::vector<DeskAct>, ProcedureLogError> priced_desk_acts(
    const ProcedureLogServices& services, const crypto::Uuid& id);

// Appends `payment` to procedure `id` and stores it. Errors: not found
// (missing or deleted); validation (the payment rules of a save: kPayment,
// kDate); storage. Nothing is written on failure.
Expected<PaymentSummary, ProcedureLogError> add_payment(const ProcedureLogServices& services,
                                                        const crypto::Uuid& id,
                                                        EntryPayment payment);

// Drops every payment of procedure `id` carrying `payment_id`; an id on no
// payment writes nothing. Errors as add_payment.
Expected<PaymentSummary, ProcedureLogError> drop_payment(const ProcedureLogServices& services,
                                                         const crypto::Uuid& id,
                                                         const crypto::Uuid& payment_id);

}  // namespace tavrel::core::procedure_log
