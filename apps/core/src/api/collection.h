// The operations of the collection module: the desk's listing with its
// money search, the priced acts of one procedure, and the recording and
// removal of a payment. Each one fails with notInitialized before the core
// is initialised, then with locked while no session is open; then the id
// texts and the payment are read (invalidInput, invalidDate, invalidAmount,
// before anything is read); then the service runs on the session's
// procedure-log services and its failure becomes one CoreError
// (core_error_from_procedure_log).
// Thread rules: any worker thread; several at a time.
#pragma once

#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/collection/collection_listing.h"
#include "modules/procedure_log/application/collection/desk_payments.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/procedure_input.h"

namespace tavrel::core::collection {

using procedure_log::CollectionListingView;
using procedure_log::DeskAct;
using procedure_log::PaymentInput;
using procedure_log::PaymentSummary;

Expected<CollectionListingView, CoreError> list_collection(const std::string& query);
Expected<std::vector<DeskAct>, CoreError> list_priced_acts(const std::string& procedure_id);
Expected<PaymentSummary, CoreError> record_payment(const std::string& procedure_id,
                                                   PaymentInput payment);
Expected<PaymentSummary, CoreError> remove_payment(const std::string& procedure_id,
                                                   const std::string& payment_id);

}  // namespace tavrel::core::collection
