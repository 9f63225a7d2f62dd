/*
 * Reads, prices and changes stored procedures. Lists are priced through the memo, a single entry
 * directly in procedure_view. Changes to a stored entry pass a callback to update_entry, which
 * runs it on that entry and reports whether the entry was found and whether it was written;
 * store_procedure creates the entry when none was found. store_procedure and undelete_procedure
 * finish by pricing the entry anew, so a storage error from them can come after the change was
 * already written.
 */
#include "modules/procedure_log/application/procedure_services.h"

#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/journal_search_texts.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/domain/entry_normalisation.h"

namespace tavrel::core::procedure_log {

namespace {

ProcedureLogError not_found() {
  return ProcedureLogError(ProcedureLogError::Kind::kProcedureNotFound);
}

Expected<ProcedureRecords::List, ProcedureLogError> read_entries(
    const ProcedureLogServices& services) {
  auto all = services.stores.procedures->all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  return std::move(all).value();
}

// Runs `change` on the stored entry `id` in one step; gives the entry as
// written, or none when `change` wrote nothing, and whether the entry was
// found at all.
struct Updated {
  bool found = false;
  std::optional<ProcedureEntry> written;
  // The stored entry when it was found and not written.
  std::optional<ProcedureEntry> unchanged;
};

// `change` returns true to have the entry written. It must leave the entry alone when it returns
// false, because the copy in `unchanged` is taken after it ran.
Expected<Updated, ProcedureLogError> update_entry(
    const ProcedureLogServices& services, const crypto::Uuid& id,
    const std::function<bool(ProcedureEntry&)>& change) {
  Updated result;
  auto written = services.stores.procedures->update({id}, [&](ProcedureEntry& entry) {
    result.found = true;
    if (change(entry)) return true;
    result.unchanged = entry;
    return false;
  });
  if (!written) return make_unexpected(catalog_storage_failure(std::move(written).error()));
  // The list is empty when the id is unknown or `change` declined; `found` tells the two apart.
  if (!written->empty()) result.written = std::move(written->front());
  return result;
}

}  // namespace

UtcTime stored_now(const ProcedureLogServices& services) {
  // Rounded down, so the time is never ahead of the clock: 12.3459 s becomes 12.345 s.
  return std::chrono::floor<std::chrono::milliseconds>(services.clock->now());
}

Expected<ProcedureView, ProcedureLogError> procedure_view(const ProcedureLogServices& services,
                                                          ProcedureEntry entry) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  const CalendarDate today = services.clock->today();
  // Priced without the memo. The content is read here, before the next step moves the entry into
  // the row.
  ProcedurePricing pricing = price_procedure(
      PricingContext{inputs->catalogs, *services.reference, inputs->profile}, entry.content);
  JournalRow row =
      journal_row(std::move(entry), std::move(pricing.summary), std::move(pricing.findings), today);
  return ProcedureView{std::move(row), std::move(inputs->catalogs), today};
}

Expected<std::optional<ProcedureView>, ProcedureLogError> fetch_procedure(
    const ProcedureLogServices& services, const crypto::Uuid& id) {
  auto entry = services.stores.procedures->get(id);
  if (!entry) return make_unexpected(catalog_storage_failure(std::move(entry).error()));
  // The outer result is the read, the inner one the entry, empty for an unknown id. A deleted
  // entry gives the same answer.
  if (!*entry || (*entry)->deleted_at) return std::optional<ProcedureView>();
  auto view = procedure_view(services, std::move(**entry));
  if (!view) return make_unexpected(std::move(view).error());
  return std::optional<ProcedureView>(std::move(*view));
}

Expected<JournalPage, ProcedureLogError> query_procedures(const ProcedureLogServices& services,
                                                          const JournalCriteria& criteria) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto entries = read_entries(services);
  if (!entries) return make_unexpected(std::move(entries).error());
  // Read once, so that all rows of the page get their statuses for the same day even if midnight
  // passes meanwhile.
  const CalendarDate today = services.clock->today();
  // This function and the next borrow *inputs, so its catalogs are moved into the page only after
  // the listing is built.
  const EntryPricer pricer = entry_pricer(services, *inputs);
  const SearchTextSource search_text = search_text_source(services, *inputs);
  JournalListing listing =
      build_procedure_listing(**entries, inputs->catalogs, pricer, criteria, today, &search_text);
  return JournalPage{std::move(listing), std::move(inputs->catalogs), today};
}

Expected<std::vector<ColumnFacet>, ProcedureLogError> query_procedure_facets(
    const ProcedureLogServices& services, const JournalCriteria& criteria, JournalColumn column) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto entries = read_entries(services);
  if (!entries) return make_unexpected(std::move(entries).error());
  const CalendarDate today = services.clock->today();
  const EntryPricer pricer = entry_pricer(services, *inputs);
  const SearchTextSource search_text = search_text_source(services, *inputs);
  return column_facets(**entries, inputs->catalogs, pricer, criteria, column, today, &search_text);
}

Expected<ProcedureView, ProcedureLogError> store_procedure(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           EntryContent content) {
  // Normalised first, so that the check and the comparison below see the form that would be
  // written: input that differs from the stored content only before normalising writes nothing.
  content = normalize_procedure_input(std::move(content));
  if (auto checked = validate_entry_for_storage(content); !checked) {
    return make_unexpected(ProcedureLogError::validation(checked.error()));
  }
  const UtcTime now = stored_now(services);
  auto updated = update_entry(services, id, [&](ProcedureEntry& entry) {
    if (entry.content == content) return false;
    entry.content = content;
    entry.updated_at = now;
    return true;
  });
  if (!updated) return make_unexpected(std::move(updated).error());
  if (updated->written) return procedure_view(services, std::move(*updated->written));
  // procedure_view ignores the deletion mark, so storing into a deleted procedure still gives a
  // view, whereas fetch_procedure gives none.
  if (updated->unchanged) return procedure_view(services, std::move(*updated->unchanged));
  // Reached when the update found no entry with this id; a deleted entry counts as found. `now`
  // serves as both times, so they start equal.
  ProcedureEntry created{id, std::move(content), now, now, std::nullopt};
  if (auto saved = services.stores.procedures->save(created); !saved) {
    return make_unexpected(catalog_storage_failure(std::move(saved).error()));
  }
  return procedure_view(services, std::move(created));
}

Expected<void, ProcedureLogError> remove_procedure(const ProcedureLogServices& services,
                                                   const crypto::Uuid& id) {
  const UtcTime now = stored_now(services);
  auto updated = update_entry(services, id, [&](ProcedureEntry& entry) {
    // A second removal writes nothing and keeps the first deletion time; the entry counts as
    // found, so the call still succeeds.
    if (entry.deleted_at) return false;
    entry.deleted_at = now;
    return true;
  });
  if (!updated) return make_unexpected(std::move(updated).error());
  if (!updated->found) return make_unexpected(not_found());
  return {};
}

Expected<ProcedureView, ProcedureLogError> undelete_procedure(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id) {
  const UtcTime now = stored_now(services);
  auto updated = update_entry(services, id, [&](ProcedureEntry& entry) {
    entry.deleted_at.reset();
    entry.updated_at = now;
    return true;
  });
  if (!updated) return make_unexpected(std::move(updated).error());
  if (!updated->found) return make_unexpected(not_found());
  // The callback above always returns true, so a found entry is also a written one and `written`
  // holds a value here.
  return procedure_view(services, std::move(*updated->written));
}

}  // namespace tavrel::core::procedure_log
