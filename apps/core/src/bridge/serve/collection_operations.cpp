// The collection desk's operations as the bridge serves them: the listing's
// rows and the priced acts are turned into their bridge records; the
// payment summary crosses as the core's own.
#include "api/collection.h"
#include "bridge_serve.h"
#include "modules/procedure_log/domain/procedure_labels.h"

namespace tavrel::core::bridge::serve {

namespace {

// Builds one row from the stored entry and the labels looked up in the catalogs. The names are
// copied, as they are read through a const reference, while the payment summary is moved out of
// the entry.
CollectionRow bridge_row(procedure_log::CollectionEntry&& entry,
                         const procedure_log::CatalogIndex& catalogs) {
  // Refers into entry.row, so that part must stay in place until the row is complete. Moving
  // entry.payments further down does not touch it.
  const procedure_log::EntryContent& content = entry.row.entry.content;
  // The labels are a local record of their own, so their lists can be moved into the row without
  // changing the entry or the catalogs.
  procedure_log::ProcedureLabels labels = procedure_log::procedure_labels(content, catalogs);
  CollectionRow row;
  row.procedure_id = entry.row.entry.id.to_string();
  row.surgery_date = bridge_date(content.surgery_date);
  row.last_name = content.last_name;
  row.first_name = content.first_name;
  row.labels = std::move(labels.pathologies);
  row.surgeries = std::move(labels.surgery_types);
  row.payment_count = static_cast<std::uint32_t>(content.payments.size());
  row.payment = std::move(entry.payments);
  row.match = entry.exact_match;
  row.suggestion = entry.near_match;
  return row;
}

}  // namespace

// The view must outlive the loop, because each row is labelled with the catalogs it holds. The
// searched amount, the totals and the day come from that same view, so the listing describes a
// single state.
Expected<CollectionListing, CoreError> list_collection(std::string&& query) {
  auto view = collection::list_collection(query);
  if (!view) return make_unexpected(std::move(view).error());
  CollectionListing listing;
  listing.rows.reserve(view->rows.size());
  for (procedure_log::CollectionEntry& entry : view->rows) {
    listing.rows.push_back(bridge_row(std::move(entry), view->catalogs));
  }
  listing.searched_amount = view->amount_cents;
  listing.awaiting = view->awaiting_count;
  listing.outstanding = view->outstanding_cents;
  listing.today = bridge_date(view->today);
  return listing;
}

// Converts each act together with its modifiers and keeps the order of both. A procedure for which
// the core returns no acts gives an empty list, not an error.
Expected<std::vector<PricedAct>, CoreError> list_priced_acts(std::string&& procedure_id) {
  auto acts = collection::list_priced_acts(procedure_id);
  if (!acts) return make_unexpected(std::move(acts).error());
  std::vector<PricedAct> out;
  out.reserve(acts->size());
  for (procedure_log::DeskAct& act : *acts) {
    // The empty braces hold the place of the modifiers, so that the amount falls on the field
    // after them. The loop below then fills the list in.
    PricedAct priced{std::move(act.code), std::move(act.label), act.side, {}, act.amount_cents};
    for (procedure_log::AppliedModifier& modifier : act.modifiers) {
      priced.modifiers.push_back(AppliedModifier{
          std::move(modifier.letter), std::move(modifier.label), modifier.rate, modifier.amount});
    }
    out.push_back(std::move(priced));
  }
  return out;
}

// The payment is handed over to the core and the id is lent. The summary returned comes from the
// core, so the receiver need not work it out again.
Expected<PaymentSummary, CoreError> record_payment(std::string&& procedure_id,
                                                   PaymentInput&& payment) {
  return collection::record_payment(procedure_id, std::move(payment));
}

// Both ids are texts: the procedure comes first, then the payment, and a swap would still compile.
Expected<PaymentSummary, CoreError> remove_payment(std::string&& procedure_id,
                                                   std::string&& payment_id) {
  return collection::remove_payment(procedure_id, payment_id);
}

}  // namespace tavrel::core::bridge::serve
