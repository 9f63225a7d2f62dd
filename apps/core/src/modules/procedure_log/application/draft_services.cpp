/*
 * Prepares the contents an editor starts from and keeps the stored templates, using the stores and
 * the clock of the services passed in. Drafts are dated by that clock and returned without a
 * write; only saving or removing a template changes a store. Each call reads the stores afresh, so
 * no state is shared between calls. A store's failure text passes through catalog_storage_failure,
 * while a missing record or a blank name gets its own error kind.
 */
#include "modules/procedure_log/application/draft_services.h"

#include <algorithm>
#include <utility>

#include "foundation/text/clean_text.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/entry_copy.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/entry_templates.h"
#include "modules/procedure_log/domain/list_orderings.h"

namespace tavrel::core::procedure_log {

namespace {

// Returns a vector the caller owns, which is what lets list_template_entries sort it in place.
Expected<std::vector<TemplateEntry>, ProcedureLogError> read_templates(
    const ProcedureLogServices& services) {
  auto all = services.stores.templates->all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  return std::move(all).value();
}

}  // namespace

EntryContent blank_entry(const ProcedureLogServices& services) {
  EntryContent content;
  content.surgery_date = services.clock->today();
  return content;
}

Expected<EntryContent, ProcedureLogError> copy_procedure(const ProcedureLogServices& services,
                                                         const crypto::Uuid& id) {
  auto entry = services.stores.procedures->get(id);
  if (!entry) return make_unexpected(catalog_storage_failure(std::move(entry).error()));
  // Two layers are tested in turn: `entry` tells whether the read worked, `*entry` whether it
  // found a record. The order matters, since the inner one exists only after a successful read.
  if (!*entry)
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kProcedureNotFound));
  return duplicate_entry_input((*entry)->content, services.clock->today());
}

Expected<std::optional<EntryContent>, ProcedureLogError> copy_last_procedure(
    const ProcedureLogServices& services) {
  auto all = services.stores.procedures->all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  const ProcedureEntry* latest = nullptr;
  for (const ProcedureEntry& entry : **all) {
    if (entry.deleted_at) continue;
    // Replacing on "not earlier" rather than "later" settles ties: with creation times 10, 20, 20
    // the pointer ends on the third entry. It points into the list held by `all`, so `all` must
    // stay alive until the copy below is made.
    if (latest == nullptr || !(entry.created_at < latest->created_at)) latest = &entry;
  }
  // An empty optional is a success, so the caller can tell "nothing to copy" from a failed read.
  if (latest == nullptr) return std::optional<EntryContent>();
  return std::optional<EntryContent>(
      duplicate_entry_input(latest->content, services.clock->today()));
}

Expected<EntryContent, ProcedureLogError> draft_from_template(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id) {
  auto templates = read_templates(services);
  if (!templates) return make_unexpected(std::move(templates).error());
  const auto found = std::find_if(templates->begin(), templates->end(),
                                  [&](const TemplateEntry& entry) { return entry.id == id; });
  if (found == templates->end()) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kTemplateNotFound));
  }
  return entry_from_template(*found, services.clock->today());
}

Expected<TemplateEntry, ProcedureLogError> template_from_procedure(
    const ProcedureLogServices& services, std::string_view name, const EntryContent& content) {
  // The name is checked before an id is drawn or a store touched, so a refused name leaves nothing
  // behind.
  auto cleaned = clean_text(name);
  if (!cleaned)
    return make_unexpected(ProcedureLogError::validation(ValidationError::kTemplateName));
  auto id = crypto::uuid_v7();
  if (!id)
    return make_unexpected(catalog_storage_failure(std::string(crypto::message(id.error()))));
  // Normalised through the procedure form, so a template holds its
  // references exactly as a stored procedure would.
  TemplateEntry stored = template_from_entry(
      normalize_procedure_input(entry_from_template(template_from_entry(content), kEpochDate)));
  // Set after the round trip above, which starts from the content alone and knows neither the id
  // nor the name.
  stored.id = *id;
  stored.name = std::move(*cleaned);
  stored.created_at = stored_now(services);
  if (auto saved = services.stores.templates->save(stored); !saved) {
    return make_unexpected(catalog_storage_failure(std::move(saved).error()));
  }
  return stored;
}

Expected<std::vector<TemplateEntry>, ProcedureLogError> list_template_entries(
    const ProcedureLogServices& services) {
  auto templates = read_templates(services);
  if (!templates) return make_unexpected(std::move(templates).error());
  // The sort is stable, so templates whose names compare equal keep their store order.
  std::stable_sort(templates->begin(), templates->end(),
                   [](const TemplateEntry& a, const TemplateEntry& b) {
                     return compare_template_names(a.name, b.name);
                   });
  return templates;
}

Expected<void, ProcedureLogError> remove_template(const ProcedureLogServices& services,
                                                  const crypto::Uuid& id) {
  if (auto removed = services.stores.templates->delete_one(id); !removed) {
    return make_unexpected(catalog_storage_failure(std::move(removed).error()));
  }
  return {};
}

}  // namespace tavrel::core::procedure_log
