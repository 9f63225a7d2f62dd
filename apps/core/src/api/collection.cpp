/*
 * Lists what the desk has to collect and adds or removes payments on a procedure. Texts are turned
 * into typed ids and the payment into its stored form before the service is called, so a refused
 * argument changes nothing. Both payment operations return a PaymentSummary, which spares the
 * caller a second request after a change.
 */
#include "api/collection.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/domain/entry_input.h"

namespace tavrel::core::collection {

using api::converted;
using api::parse_id;
using api::session_services;

Expected<CollectionListingView, CoreError> list_collection(const std::string& query) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::list_collection(**services, query));
}

Expected<std::vector<DeskAct>, CoreError> list_priced_acts(const std::string& procedure_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto id = parse_id(procedure_id);
  if (!id) return make_unexpected(std::move(id).error());
  return converted(procedure_log::priced_desk_acts(**services, *id));
}

Expected<PaymentSummary, CoreError> record_payment(const std::string& procedure_id,
                                                   PaymentInput payment) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto id = parse_id(procedure_id);
  if (!id) return make_unexpected(std::move(id).error());
  // Read after the procedure id, so a bad id hides a bad amount or date. The input is moved from
  // here and must not be used below.
  auto stored = procedure_log::parse_payment_input(std::move(payment));
  if (!stored) return make_unexpected(std::move(stored).error());
  return converted(procedure_log::add_payment(**services, *id, std::move(*stored)));
}

Expected<PaymentSummary, CoreError> remove_payment(const std::string& procedure_id,
                                                   const std::string& payment_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto id = parse_id(procedure_id);
  if (!id) return make_unexpected(std::move(id).error());
  auto payment = parse_id(payment_id);
  if (!payment) return make_unexpected(std::move(payment).error());
  // The service receives both ids, the procedure first; both have the same type, so the compiler
  // would not notice a swap.
  return converted(procedure_log::drop_payment(**services, *id, *payment));
}

}  // namespace tavrel::core::collection
