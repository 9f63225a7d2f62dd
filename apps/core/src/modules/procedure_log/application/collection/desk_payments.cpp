/*
 * Serves the collection desk for one procedure: it reads the acts as priced, and it adds or
 * removes payments. Reading loads the entry, prices it against the catalogs and profile, then
 * reorders the lines by association rank. Both payment calls only supply a closure to
 * change_payments, which runs it inside the store's update, so the payments it edits are the ones
 * stored at that moment. That helper also normalises, validates and stamps the entry, then prices
 * the result to answer the summary.
 */
#include "modules/procedure_log/application/collection/desk_payments.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/entry_normalisation.h"

namespace tavrel::core::procedure_log {

namespace {

ProcedureLogError not_found() {
  return ProcedureLogError(ProcedureLogError::Kind::kProcedureNotFound);
}

// Association codes rank in their own order; acts without one come last.
int association_rank(const std::optional<AssociationCode>& code) {
  // The extra 1 puts a missing code just past separateTime, so this order holds only while
  // separateTime has the highest value in the enum.
  return code ? static_cast<int>(*code) : 1 + static_cast<int>(AssociationCode::separateTime);
}

// Changes the payments of live procedure `id` in one step on the stored
// entry and answers the summary of the procedure as stored afterwards.
// `change` gives false when it leaves the payments as they are.
Expected<PaymentSummary, ProcedureLogError> change_payments(
    const ProcedureLogServices& services, const crypto::Uuid& id,
    const std::function<bool(std::vector<EntryPayment>&)>& change) {
  const UtcTime now = stored_now(services);
  bool found = false;
  std::optional<ValidationError> refused;
  std::optional<ProcedureEntry> unchanged;
  // The callback can only tell the store whether to write, so the reason for not writing leaves
  // through the locals: found stays false for a missing or deleted entry, refused holds a
  // validation error, and unchanged holds a copy when there was nothing to change.
  auto written = services.stores.procedures->update({id}, [&](ProcedureEntry& entry) {
    // Returning before found is set makes a deleted entry indistinguishable from an unknown id to
    // the caller.
    if (entry.deleted_at) return false;
    found = true;
    // The change works on a copy, so a refused result leaves the entry as it was.
    EntryContent content = entry.content;
    if (!change(content.payments)) {
      unchanged = entry;
      return false;
    }
    // Normalising comes first so that validation judges exactly the content that will be stored.
    content = normalize_procedure_input(std::move(content));
    if (auto checked = validate_entry_for_storage(content); !checked) {
      refused = checked.error();
      return false;
    }
    entry.content = std::move(content);
    entry.updated_at = now;
    return true;
  });
  // The order of these checks matters: once storage failure, absence and refusal are ruled out, an
  // empty result can only mean that the closure changed nothing, so unchanged is set and may be
  // dereferenced below.
  if (!written) return make_unexpected(catalog_storage_failure(std::move(written).error()));
  if (!found) return make_unexpected(not_found());
  if (refused) return make_unexpected(ProcedureLogError::validation(*refused));
  ProcedureEntry stored = written->empty() ? std::move(*unchanged) : std::move(written->front());
  auto view = procedure_view(services, std::move(stored));
  if (!view) return make_unexpected(std::move(view).error());
  return payment_summary(view->row.pricing);
}

}  // namespace

Expected<std::vector<DeskAct>, ProcedureLogError> priced_desk_acts(
    const ProcedureLogServices& services, const crypto::Uuid& id) {
  auto entry = services.stores.procedures->get(id);
  if (!entry) return make_unexpected(catalog_storage_failure(std::move(entry).error()));
  if (!*entry || (*entry)->deleted_at) return make_unexpected(not_found());
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  EntryPricing pricing = price_entry_acts(
      PricingContext{inputs->catalogs, *services.reference, inputs->profile}, (*entry)->content);
  std::vector<DeskAct> acts;
  std::vector<int> ranks;
  acts.reserve(pricing.lines.size());
  for (EntryLine& line : pricing.lines) {
    DeskAct act;
    // The code is moved out of the line here, so the label lookup below must read act.code and not
    // line.code.
    act.code = std::move(line.code);
    auto item = inputs->catalogs.find(line.codification_id);
    if (item != inputs->catalogs.end() && !item->second.label.empty()) {
      act.label = item->second.label;
    } else if (line.priced.label) {
      act.label = *line.priced.label;
    } else if (act.code) {
      // Pricing names only the acts it prices (a profile whose grid is not
      // in force prices none); the name still comes from the nomenclature.
      if (auto known = services.reference->find_act(*act.code, (*entry)->content.surgery_date,
                                                    std::nullopt)) {
        act.label = std::move(known->label);
      }
    }
    act.side = line.side;
    act.modifiers = std::move(line.priced.applied_modifiers);
    // An act that is not billable keeps an absent amount, which stays distinct from an amount of
    // 0.
    if (line.priced.billable) act.amount_cents = line.priced.final_amount;
    // DeskAct does not carry the association, so its rank is kept in a parallel vector: ranks[i]
    // belongs to acts[i].
    ranks.push_back(association_rank(line.priced.association));
    acts.push_back(std::move(act));
  }
  // Positions are sorted instead of the acts, which keeps ranks aligned while comparing. Ranks {2,
  // 0, 2} give the order {1, 0, 2}: the stable sort leaves the two equal acts in procedure order.
  std::vector<std::size_t> order(acts.size());
  for (std::size_t at = 0; at < order.size(); ++at) order[at] = at;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
  std::vector<DeskAct> sorted;
  sorted.reserve(acts.size());
  // Each position occurs once in order, so no act is moved from twice.
  for (std::size_t at : order) sorted.push_back(std::move(acts[at]));
  return sorted;
}

Expected<PaymentSummary, ProcedureLogError> add_payment(const ProcedureLogServices& services,
                                                        const crypto::Uuid& id,
                                                        EntryPayment payment) {
  return change_payments(services, id, [&](std::vector<EntryPayment>& payments) {
    payments.push_back(payment);
    return true;
  });
}

Expected<PaymentSummary, ProcedureLogError> drop_payment(const ProcedureLogServices& services,
                                                         const crypto::Uuid& id,
                                                         const crypto::Uuid& payment_id) {
  return change_payments(services, id, [&](std::vector<EntryPayment>& payments) {
    // erase_if answers the number removed. With 0 the closure gives false, so nothing is written,
    // updated_at stays as it was, and the caller still gets the current summary; repeating a
    // removal is therefore not an error.
    return std::erase_if(payments, [&](const EntryPayment& p) { return p.id == payment_id; }) > 0;
  });
}

}  // namespace tavrel::core::procedure_log
