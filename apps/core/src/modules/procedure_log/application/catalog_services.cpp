/*
 * Lists, ranks and changes the catalog items that procedures, templates and surgery types refer to
 * by id. Changes read the item list first, check against it, then write through the store with a
 * callback that edits the stored record, so fields outside the change keep their stored values.
 * Records for the caller are built from three sources: the item, its use count over the
 * procedures, and what the reference says of its code today. Removal refuses an item still in use,
 * while a merge moves the references to another item and deletes the source last.
 */
#include "modules/procedure_log/application/catalog_services.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/catalog_references.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "modules/procedure_log/domain/entry_templates.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {

namespace {

using Items = std::vector<CatalogEntry>;

ProcedureLogError not_found() {
  return ProcedureLogError(ProcedureLogError::Kind::kCatalogItemNotFound);
}

// Gives a handle on the list, which is why callers dereference twice: once for the Expected, once
// for the list. The handle must be kept as long as any pointer from find_item is used.
Expected<CatalogRecords::List, ProcedureLogError> read_items(const ProcedureLogServices& services) {
  auto all = services.stores.catalogs->all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  return std::move(all).value();
}

Expected<ProcedureRecords::List, ProcedureLogError> read_procedures(
    const ProcedureLogServices& services) {
  auto all = services.stores.procedures->all();
  if (!all) return make_unexpected(catalog_storage_failure(std::move(all).error()));
  return std::move(all).value();
}

// The result points into items and is null when no item has the id.
const CatalogEntry* find_item(const Items& items, const crypto::Uuid& id) {
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const CatalogEntry& e) { return e.id == id; });
  return found == items.end() ? nullptr : &*found;
}

// Changes the item `id` in place through the store and gives its record.
Expected<CatalogItem, ProcedureLogError> update_item(const ProcedureLogServices& services,
                                                     const crypto::Uuid& id,
                                                     const CatalogRecords::ItemChange& change) {
  auto updated = services.stores.catalogs->update(id, change);
  if (!updated) return make_unexpected(catalog_storage_failure(std::move(updated).error()));
  // The store found no item with this id, for instance because it was deleted after the caller's
  // own lookup.
  if (!*updated) return make_unexpected(not_found());
  return catalog_item_view(services, **updated);
}

// Whether any field of `content` holds `id`, the adverse-event type
// whatever its flag: the procedures a merge may have to rewrite.
bool content_mentions(const EntryContent& content, const crypto::Uuid& id) {
  if (content.laboratory == id || content.adverse_event_type == id) return true;
  const auto holds = [&](const std::vector<crypto::Uuid>& ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  if (holds(content.tags) || holds(content.pathologies)) return true;
  for (const EntrySurgery& surgery : content.surgery_types) {
    if (surgery.surgery_type_id == id) return true;
  }
  for (const EntryAct& act : content.acts) {
    if (act.codification_id == id) return true;
  }
  return false;
}

}  // namespace

// Gathers the profile and the day once, so that all records of one listing are valued alike. A
// profile that cannot be read is treated as absent and does not fail the view.
ItemViewContext item_view_context(const ProcedureLogServices& services) {
  ItemViewContext context;
  auto profile = services.stores.profile->billing_profile();
  if (profile) context.profile = std::move(*profile);
  context.today = services.clock->today();
  return context;
}

// There are three outcomes. An item without a code gets the default values; a code not in force
// today gets false and nothing else; a code in force gets true, its tariff and, only if it differs
// from the item's own label, the official label.
CatalogReferenceValues catalog_reference_values(const ProcedureLogServices& services,
                                                const CatalogEntry& item,
                                                const ItemViewContext& context) {
  if (!item.code) return {};
  auto act = services.reference->find_act(*item.code, context.today, context.profile);
  if (!act) return {false, std::nullopt, std::nullopt};
  CatalogReferenceValues values{true, std::nullopt, act->tariff};
  // Compared before the move, and left absent when equal, so a present official label always means
  // that the item was worded differently.
  if (act->label != item.label) values.official_label = std::move(act->label);
  return values;
}

std::uint32_t catalog_usage_count(std::span<const ProcedureEntry> procedures,
                                  const crypto::Uuid& id) {
  std::uint32_t count = 0;
  for (const ProcedureEntry& entry : procedures) {
    // A procedure adds at most one, however many times it names the item, and a deleted one adds
    // nothing.
    if (!entry.deleted_at && content_uses_item(entry.content, id)) ++count;
  }
  return count;
}

// Reads all procedures to count the uses of a single item. That suits the answer to one change;
// query_catalog counts every item in one pass instead of calling this for each.
Expected<CatalogItem, ProcedureLogError> catalog_item_view(const ProcedureLogServices& services,
                                                           const CatalogEntry& item) {
  auto procedures = read_procedures(services);
  if (!procedures) return make_unexpected(std::move(procedures).error());
  const ItemViewContext context = item_view_context(services);
  return catalog_item_record(item, catalog_usage_count(**procedures, item.id),
                             catalog_reference_values(services, item, context));
}

// Gives one record per call and moves the listing's cursor; nullopt means the end. The usage map
// is borrowed through a pointer and must outlive the listing.
std::optional<CatalogItem> next_listed_catalog_item(CatalogListing& listing,
                                                    const ProcedureLogServices& services,
                                                    const ItemViewContext& context) {
  while (listing.next < listing.items.size()) {
    // The cursor moves before the filters below, so a skipped item is not looked at again on the
    // next call.
    const CatalogEntry& item = listing.items[listing.next++];
    if (item.kind != listing.kind) continue;
    if (item.archived && !listing.include_archived) continue;
    std::uint32_t count = 0;
    // Without a usage map, or without an entry in it, the count shown is 0.
    if (listing.usage != nullptr) {
      const auto found = listing.usage->find(item.id);
      if (found != listing.usage->end()) count = found->second;
    }
    return catalog_item_record(item, count, catalog_reference_values(services, item, context));
  }
  return std::nullopt;
}

// Counts in a single pass over the live procedures both the overall use of each item and its use
// beside the given surgery types, then lists the kind asked for and sorts it by those counts.
Expected<std::vector<CatalogItem>, ProcedureLogError> query_catalog(
    const ProcedureLogServices& services, CatalogKind kind, bool include_archived,
    std::span<const crypto::Uuid> surgery_type_ids) {
  auto procedures = read_procedures(services);
  if (!procedures) return make_unexpected(std::move(procedures).error());
  const std::unordered_set<crypto::Uuid, IdHash> ranking(surgery_type_ids.begin(),
                                                         surgery_type_ids.end());
  IdCounts usage;
  IdCounts co_use;
  for (const ProcedureEntry& entry : **procedures) {
    if (entry.deleted_at) continue;
    bool matches = false;
    // Without surgery types no procedure matches, all co-use counts stay 0, and the order falls
    // back on overall use and then the label.
    if (!ranking.empty()) {
      for (const EntrySurgery& surgery : entry.content.surgery_types) {
        if (ranking.contains(surgery.surgery_type_id)) {
          matches = true;
          break;
        }
      }
    }
    ReferencedCatalogIds walk(entry.content);
    // The ids of all kinds are counted here; the kind filter comes later, in the listing. With a
    // tag named once in each of 5 procedures, 2 of them having a wanted surgery type, usage is 5
    // and co-use 2.
    while (auto id = next_referenced_catalog_id(walk)) {
      ++usage[*id];
      if (matches) ++co_use[*id];
    }
  }

  const ItemViewContext context = item_view_context(services);
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());

  struct Ranked {
    std::uint32_t co_use;
    // The folded label is kept beside the record so that it is computed once per item and not at
    // each comparison of the sort.
    std::string folded;
    CatalogItem record;
  };
  std::vector<Ranked> ranked;
  CatalogListing listing{**items, kind, include_archived, &usage};
  while (auto record = next_listed_catalog_item(listing, services, context)) {
    // The record carries its id as text, while the counts are keyed by Uuid, hence the parse.
    const auto found = co_use.find(crypto::Uuid::parse(record->id).value_or(crypto::Uuid{}));
    // Braces evaluate from left to right, so the label is folded before the record is moved away.
    // Changing this to a call with parentheses would lose that order.
    ranked.push_back({found == co_use.end() ? 0 : found->second,
                      text::fold_search_text(record->display), std::move(*record)});
  }
  // Co-use outranks overall use: an item with co-use 2 and usage 5 comes before one with co-use 1
  // and usage 9. Items equal on all three keys keep their catalog order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.co_use != b.co_use) return a.co_use > b.co_use;
    if (a.record.usage_count != b.record.usage_count) {
      return a.record.usage_count > b.record.usage_count;
    }
    return a.folded < b.folded;
  });
  std::vector<CatalogItem> out;
  out.reserve(ranked.size());
  for (Ranked& r : ranked) out.push_back(std::move(r.record));
  return out;
}

Expected<TagColor, ProcedureLogError> next_tag_color(const ProcedureLogServices& services) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  return pick_next_tag_color(**items);
}

// The item is ensured before its record is built, so a storage error from the second step does not
// mean that the catalog was left unchanged.
Expected<CatalogItem, ProcedureLogError> ensure_catalog_item(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code) {
  auto item = ensure_catalog_value(services, kind, label, code);
  if (!item) return make_unexpected(std::move(item).error());
  return catalog_item_view(services, *item);
}

Expected<CatalogItem, ProcedureLogError> edit_catalog_item(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           std::string_view label,
                                                           const std::optional<std::string>& code) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  const CatalogEntry* item = find_item(**items, id);
  if (item == nullptr) return make_unexpected(not_found());
  // Validated against the stored kind: an edit cannot move an item to another kind.
  auto value = validate_catalog_entry(item->kind, label, code);
  if (!value) return make_unexpected(ProcedureLogError::validation(value.error()));
  const std::string key = catalog_matching_key(*value);
  for (const CatalogEntry& other : **items) {
    // The item itself is left out, so a new wording with the same matching key is accepted.
    // Archived items do count as duplicates, and items of other kinds do not.
    if (other.id != id && other.kind == item->kind && catalog_matching_key(other) == key) {
      return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kCatalogDuplicate));
    }
  }
  // Only these two fields are written; colour, archived flag and linked acts stay as stored.
  return update_item(services, id, [&value](CatalogEntry& stored) {
    stored.label = value->label;
    stored.code = value->code;
  });
}

// Looks for uses in procedures, then templates, then the act lists of other items, and deletes
// only when none is found.
Expected<void, ProcedureLogError> remove_catalog_item(const ProcedureLogServices& services,
                                                      const crypto::Uuid& id) {
  const ProcedureLogError in_use(ProcedureLogError::Kind::kCatalogItemInUse);
  auto procedures = read_procedures(services);
  if (!procedures) return make_unexpected(std::move(procedures).error());
  // Deleted procedures are not skipped here, unlike in catalog_usage_count. An item shown with a
  // count of 0 can therefore still be refused as in use.
  for (const ProcedureEntry& entry : **procedures) {
    if (content_uses_item(entry.content, id)) return make_unexpected(in_use);
  }
  auto templates = services.stores.templates->all();
  if (!templates) return make_unexpected(catalog_storage_failure(std::move(templates).error()));
  for (const TemplateEntry& stored : *templates) {
    const std::vector<crypto::Uuid> used = template_item_ids(stored);
    if (std::find(used.begin(), used.end(), id) != used.end()) return make_unexpected(in_use);
  }
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  for (const CatalogEntry& item : **items) {
    if (std::find(item.act_ids.begin(), item.act_ids.end(), id) != item.act_ids.end()) {
      return make_unexpected(in_use);
    }
  }
  // Removing an id that is not in the catalog succeeds without a write, so a repeated removal
  // gives no error.
  if (find_item(**items, id) == nullptr) return {};
  auto deleted = services.stores.catalogs->delete_one(id);
  if (!deleted) return make_unexpected(catalog_storage_failure(std::move(deleted).error()));
  return {};
}

// Works in stages, each a separate write: procedures, templates, act lists, then deletion of the
// source. The number returned covers the procedures alone.
Expected<std::uint32_t, ProcedureLogError> merge_catalog_values(
    const ProcedureLogServices& services, const crypto::Uuid& source, const crypto::Uuid& target) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  const CatalogEntry* from = find_item(**items, source);
  const CatalogEntry* into = find_item(**items, target);
  if (from == nullptr || into == nullptr) return make_unexpected(not_found());
  // Merging an item into itself would end by deleting it, and across kinds a field would come to
  // hold an id of the wrong kind.
  if (source == target || from->kind != into->kind) {
    return make_unexpected(ProcedureLogError(ProcedureLogError::Kind::kCatalogMergeInvalid));
  }
  // Read once, so all procedures rewritten by this merge carry the same update time.
  const UtcTime now = std::chrono::time_point_cast<std::chrono::nanoseconds>(services.clock->now());

  // Procedures: the ones naming the source, rewritten as they are stored at
  // the moment of the write, in one change.
  auto procedures = read_procedures(services);
  if (!procedures) return make_unexpected(std::move(procedures).error());
  std::vector<crypto::Uuid> named;
  // Deleted procedures are included, so that they do not keep the id of an item about to
  // disappear.
  for (const ProcedureEntry& entry : **procedures) {
    if (content_mentions(entry.content, source)) named.push_back(entry.id);
  }
  std::uint32_t rewritten = 0;
  if (!named.empty()) {
    auto written = services.stores.procedures->update(named, [&](ProcedureEntry& entry) {
      // The content may have changed since the list was read. An entry that no longer names the
      // source is left alone, update time included.
      if (!replace_catalog_item(entry.content, source, target)) return false;
      entry.updated_at = now;
      return true;
    });
    if (!written) return make_unexpected(catalog_storage_failure(std::move(written).error()));
    rewritten = static_cast<std::uint32_t>(written->size());
  }

  auto templates = services.stores.templates->all();
  if (!templates) return make_unexpected(catalog_storage_failure(std::move(templates).error()));
  for (const TemplateEntry& stored : *templates) {
    // Templates pass through an entry content so that the same replacement function serves them
    // and the procedures.
    EntryContent content = entry_from_template(stored, kEpochDate);
    if (!replace_catalog_item(content, source, target)) continue;
    TemplateEntry changed = template_from_entry(content);
    // The content carries none of these three, so they are copied from the stored template; the
    // save then concerns the same template under its own name.
    changed.id = stored.id;
    changed.name = stored.name;
    changed.created_at = stored.created_at;
    auto saved = services.stores.templates->save(changed);
    if (!saved) return make_unexpected(catalog_storage_failure(std::move(saved).error()));
  }

  const std::vector<crypto::Uuid> source_acts = from->act_ids;
  for (const CatalogEntry& item : **items) {
    if (item.id == source) continue;
    const bool is_target = item.id == target;
    // The target is updated even when it does not list the source, because it also has to take
    // over the source's acts.
    if (!is_target &&
        std::find(item.act_ids.begin(), item.act_ids.end(), source) == item.act_ids.end()) {
      continue;
    }
    auto updated = services.stores.catalogs->update(item.id, [&](CatalogEntry& stored) {
      // Starts from the list as stored at the moment of the write, not from the one read at the
      // beginning.
      std::vector<crypto::Uuid> acts = relink_merged_acts(stored.act_ids, source, target);
      if (is_target) {
        // With the target linked to act A and the source to act B, the target ends up linked to
        // both.
        acts = merge_id_lists(acts, relink_merged_acts(source_acts, source, target));
      }
      auto assigned = assign_item_acts(stored, acts);
      // An act list on another kind than a surgery type is left as stored.
      if (assigned) stored.act_ids = std::move(assigned->act_ids);
    });
    // Only a storage failure stops the merge. An item gone in the meantime is passed over, where
    // update_item would report it as not found.
    if (!updated) return make_unexpected(catalog_storage_failure(std::move(updated).error()));
  }

  // Last on purpose of order: after a failure in an earlier stage the source still exists, and the
  // same merge can be asked for again.
  auto deleted = services.stores.catalogs->delete_one(source);
  if (!deleted) return make_unexpected(catalog_storage_failure(std::move(deleted).error()));
  return rewritten;
}

Expected<CatalogItem, ProcedureLogError> archive_catalog_item(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id,
                                                              bool archived) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  if (find_item(**items, id) == nullptr) return make_unexpected(not_found());
  // Nothing that refers to the item changes; it only drops out of listings that do not include
  // archived items.
  return update_item(services, id,
                     [archived](CatalogEntry& stored) { stored.archived = archived; });
}

Expected<CatalogItem, ProcedureLogError> recolor_catalog_item(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id,
                                                              TagColor color) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  const CatalogEntry* item = find_item(**items, id);
  if (item == nullptr) return make_unexpected(not_found());
  // The kind is checked before the write, so an item of another kind never receives a colour here.
  if (item->kind != CatalogKind::tag) {
    return make_unexpected(ProcedureLogError::validation(ValidationError::kColorOnlyOnTags));
  }
  return update_item(services, id, [color](CatalogEntry& stored) { stored.color = color; });
}

Expected<CatalogItem, ProcedureLogError> link_catalog_acts(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           std::span<const crypto::Uuid> act_ids) {
  auto items = read_items(services);
  if (!items) return make_unexpected(std::move(items).error());
  const CatalogEntry* item = find_item(**items, id);
  if (item == nullptr) return make_unexpected(not_found());
  // One unknown id, or one of an item that is not a codification, refuses the whole list before
  // anything is written; both cases give the same error.
  for (const crypto::Uuid& act : act_ids) {
    const CatalogEntry* linked = find_item(**items, act);
    if (linked == nullptr || linked->kind != CatalogKind::codification) {
      return make_unexpected(not_found());
    }
  }
  auto assigned = assign_item_acts(*item, act_ids);
  if (!assigned) return make_unexpected(ProcedureLogError::validation(assigned.error()));
  // Only the checked act list is copied over, not the whole item read above, so the other fields
  // keep what the store holds now.
  return update_item(services, id,
                     [&assigned](CatalogEntry& stored) { stored.act_ids = assigned->act_ids; });
}

}  // namespace tavrel::core::procedure_log
