/*
 * Counts, previews and carries out a selective erase over the stores. Each of the three loads a
 * snapshot and leaves the decisions to the pure planning functions; only the erase writes. It
 * checks that the documents concerned are settled, plans, writes in slices and finally has those
 * documents rebuilt. The first failure ends the run, and the steps after it, the rebuild included,
 * are not done.
 */
#include "modules/procedure_log/application/erase/erase_service.h"

#include <algorithm>
#include <utility>

#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {
namespace {

ProcedureLogError storage_failure(std::string text) {
  return ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, std::move(text));
}

Expected<EraseSnapshot, ProcedureLogError> load_snapshot(const EraseService& s) {
  EraseSnapshot snapshot;
  auto procedures = s.procedures->all();
  if (!procedures) return make_unexpected(storage_failure(std::move(procedures).error()));
  // The store hands this list out behind a pointer, so it is copied, as is the catalog; the
  // templates arrive by value and are moved.
  snapshot.procedures = **procedures;
  auto templates = s.templates->all();
  if (!templates) return make_unexpected(storage_failure(std::move(templates).error()));
  snapshot.templates = std::move(*templates);
  auto catalog = s.catalogs->all();
  if (!catalog) return make_unexpected(storage_failure(std::move(catalog).error()));
  snapshot.catalog = **catalog;
  // The reads stop at the first that decides.
  auto profile = s.profile->billing_profile();
  if (!profile) return make_unexpected(storage_failure(std::move(profile).error()));
  if (profile->has_value()) {
    snapshot.profile_defined = true;
    return snapshot;
  }
  auto redevance = s.profile->redevance();
  if (!redevance) return make_unexpected(storage_failure(std::move(redevance).error()));
  // A base rate of 0 without changes counts as nothing stored, and the search goes on to the
  // engagement.
  if (redevance->base_rate != 0 || !redevance->changes.empty()) {
    snapshot.profile_defined = true;
    return snapshot;
  }
  auto engagement = s.profile->optam_engagement();
  if (!engagement) return make_unexpected(storage_failure(std::move(engagement).error()));
  if (!engagement->steps.empty()) {
    snapshot.profile_defined = true;
    return snapshot;
  }
  auto delay = s.profile->payment_delay_days();
  if (!delay) return make_unexpected(storage_failure(std::move(delay).error()));
  // Reached only when the three earlier reads found nothing, so the delay alone decides; one equal
  // to the default counts as not defined.
  snapshot.profile_defined = *delay != kDefaultPaymentDelayDays;
  return snapshot;
}

// Calls `write` on consecutive slices of at most 1000 records of `records`.
template <typename T, typename Write>
Expected<void, ProcedureLogError> in_slices(const std::vector<T>& records, Write write) {
  // With 2500 records and slices of 1000, `write` gets records 0 to 999, 1000 to 1999 and 2000 to
  // 2499. An empty list makes no call and succeeds.
  for (std::size_t begin = 0; begin < records.size(); begin += kEraseSliceRecords) {
    const std::size_t end = std::min(records.size(), begin + kEraseSliceRecords);
    const std::vector<T> slice(records.begin() + static_cast<std::ptrdiff_t>(begin),
                               records.begin() + static_cast<std::ptrdiff_t>(end));
    if (auto written = write(slice); !written) {
      return make_unexpected(storage_failure(std::move(written).error()));
    }
  }
  return {};
}

}  // namespace

EraseService erase_service(const ProcedureLogServices& services) {
  const ProcedureLogStores& s = services.stores;
  return EraseService{s.procedures, s.templates, s.catalogs, s.profile, s.maintenance};
}

Expected<DataInventory, ProcedureLogError> EraseService::inventory() const {
  auto snapshot = load_snapshot(*this);
  if (!snapshot) return make_unexpected(std::move(snapshot).error());
  return take_inventory(*snapshot);
}

Expected<EraseReport, ProcedureLogError> EraseService::preview(const EraseScope& scope) const {
  auto snapshot = load_snapshot(*this);
  if (!snapshot) return make_unexpected(std::move(snapshot).error());
  // Converts the scope and plans exactly as erase does, so both give the same figures for the same
  // stored data. Unlike erase, it does not ask whether the documents are settled.
  return plan_erase(*snapshot, converted_scope(scope)).report;
}

Expected<EraseReport, ProcedureLogError> EraseService::erase(const EraseScope& given) const {
  const EraseScope scope = converted_scope(given);
  // Follows the scope, not the plan: the same list serves the settled check and the rebuild, even
  // if the plan turns out to remove nothing.
  std::vector<ErasableDocument> documents;
  if (scope.procedures) documents.push_back(ErasableDocument::entries);
  if (scope.templates) documents.push_back(ErasableDocument::templates);
  if (!scope.catalogs.empty()) documents.push_back(ErasableDocument::catalogs);
  if (scope.billing_profile) documents.push_back(ErasableDocument::profile);
  // Asked before the snapshot is loaded, so a refused erase has read and written no records.
  if (!maintenance->is_settled(documents)) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kErasedElsewhere));
  }
  auto snapshot = load_snapshot(*this);
  if (!snapshot) return make_unexpected(std::move(snapshot).error());
  // The plan owns its ids and item copies, so emptying the snapshot next leaves it intact for the
  // writes.
  ErasePlan plan = plan_erase(*snapshot, scope);
  *snapshot = EraseSnapshot{};
  // Procedures and templates go before the catalog items. If a later step fails, no stored
  // procedure or template is left naming an item this run has already deleted.
  TAVREL_TRY(in_slices(plan.procedures, [&](const std::vector<crypto::Uuid>& ids) {
    return procedures->delete_all(ids);
  }));
  TAVREL_TRY(in_slices(plan.templates, [&](const std::vector<crypto::Uuid>& ids) {
    return templates->delete_all(ids);
  }));
  // Links are taken out before the linked acts are deleted, so a stop between the two steps leaves
  // no kept surgery type pointing at a missing act.
  TAVREL_TRY(in_slices(plan.updated_items, [&](const std::vector<CatalogEntry>& items) {
    return catalogs->save_all(items);
  }));
  TAVREL_TRY(in_slices(plan.removed_items, [&](const std::vector<crypto::Uuid>& ids) {
    return catalogs->delete_all(ids);
  }));
  if (plan.clear_profile) {
    if (auto cleared = profile->clear(); !cleared) {
      return make_unexpected(storage_failure(std::move(cleared).error()));
    }
  }
  // Comes last so that the rebuild sees the stores after all the deletions and updates. A failure
  // here is returned as an error although the records are already erased.
  if (auto rebuilt = maintenance->rebuild(documents); !rebuilt) {
    return make_unexpected(storage_failure(std::move(rebuilt).error()));
  }
  return std::move(plan.report);
}

}  // namespace tavrel::core::procedure_log
