/*
 * Works out in memory what a selective erase deletes, rewrites and keeps. It first collects the
 * catalog ids still used by the records that stay, then splits the chosen catalogs into kept and
 * erased items, and last strips the erased ids from the items that link to them. Each stage needs
 * the result of the one before. The report is counted along the way, so its figures match the
 * lists in the plan.
 */
#include "modules/procedure_log/application/erase/erase_plan.h"

#include <algorithm>
#include <unordered_set>

#include "modules/procedure_log/domain/entry_templates.h"
#include "modules/procedure_log/domain/id_hash.h"

namespace tavrel::core::procedure_log {
namespace {

using IdSet = std::unordered_set<crypto::Uuid, IdHash>;

// Every catalog id `content` names. The adverse-event type counts even with
// the flag off: the reference stays stored, so its item must stay too.
void add_used(IdSet& used, const EntryContent& c) {
  used.insert(c.tags.begin(), c.tags.end());
  used.insert(c.pathologies.begin(), c.pathologies.end());
  for (const EntrySurgery& s : c.surgery_types) used.insert(s.surgery_type_id);
  if (c.laboratory) used.insert(*c.laboratory);
  for (const EntryAct& a : c.acts) used.insert(a.codification_id);
  if (c.adverse_event_type) used.insert(*c.adverse_event_type);
}

// Serves as an index into the per-kind arrays; code that indexes with it first compares it with
// kCatalogKindCount.
std::size_t ordinal(CatalogKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

EraseScope converted_scope(EraseScope scope) {
  // Sorting has to come first, since std::unique drops only neighbouring repeats: ordinals 3, 1, 3
  // become 1, 3, 3 and then 1, 3.
  std::sort(scope.catalogs.begin(), scope.catalogs.end(),
            [](CatalogKind a, CatalogKind b) { return ordinal(a) < ordinal(b); });
  scope.catalogs.erase(std::unique(scope.catalogs.begin(), scope.catalogs.end()),
                       scope.catalogs.end());
  return scope;
}

DataInventory take_inventory(const EraseSnapshot& snapshot) {
  DataInventory inventory;
  inventory.procedures = snapshot.procedures.size();
  // Deleted procedures are counted in both figures: ten stored with two deleted gives 10 and 2.
  for (const ProcedureEntry& e : snapshot.procedures) {
    if (e.deleted_at) ++inventory.deleted_procedures;
  }
  inventory.templates = snapshot.templates.size();
  for (const CatalogEntry& item : snapshot.catalog) {
    if (ordinal(item.kind) < kCatalogKindCount) ++inventory.catalogs[ordinal(item.kind)];
  }
  inventory.billing_profile = snapshot.profile_defined;
  return inventory;
}

std::vector<CatalogEntry> unlink_erased_acts(const std::vector<CatalogEntry>& items,
                                             const std::vector<crypto::Uuid>& removed) {
  const IdSet gone(removed.begin(), removed.end());
  std::vector<CatalogEntry> updated;
  for (const CatalogEntry& item : items) {
    // An item that is itself being removed gets no copy, as it would be saved only to be deleted.
    if (gone.contains(item.id)) continue;
    // Items that lose nothing are left out, so the size of the result can serve as the report's
    // `unlinked` figure.
    if (std::none_of(item.act_ids.begin(), item.act_ids.end(),
                     [&](const crypto::Uuid& id) { return gone.contains(id); })) {
      continue;
    }
    CatalogEntry copy = item;
    std::erase_if(copy.act_ids, [&](const crypto::Uuid& id) { return gone.contains(id); });
    updated.push_back(std::move(copy));
  }
  return updated;
}

ErasePlan plan_erase(const EraseSnapshot& snapshot, const EraseScope& scope) {
  ErasePlan plan;
  IdSet used;
  // Only records that stay protect catalog items. Erasing procedures and a catalog together
  // therefore also frees the items that only those procedures used.
  if (!scope.procedures) {
    for (const ProcedureEntry& e : snapshot.procedures) add_used(used, e.content);
  }
  if (!scope.templates) {
    for (const TemplateEntry& t : snapshot.templates) {
      // The template is expanded so that add_used can read it like a procedure; the date is a
      // filler, as add_used reads none.
      add_used(used, entry_from_template(t, kEpochDate));
    }
  }
  std::array<bool, kCatalogKindCount> chosen{};
  std::array<CatalogErasure, kCatalogKindCount> counts{};
  for (CatalogKind kind : scope.catalogs) {
    if (ordinal(kind) >= kCatalogKindCount) continue;
    chosen[ordinal(kind)] = true;
    counts[ordinal(kind)].kind = kind;
  }
  for (const CatalogEntry& item : snapshot.catalog) {
    const std::size_t k = ordinal(item.kind);
    if (k >= kCatalogKindCount || !chosen[k]) continue;
    // Links between catalog items do not count as use: an act code named only by a kept surgery
    // type is erased here and unlinked below.
    if (used.contains(item.id)) {
      ++counts[k].kept;
    } else {
      ++counts[k].erased;
      plan.removed_items.push_back(item.id);
    }
  }
  // A chosen kind without items is still reported, with 0 erased and 0 kept.
  for (std::size_t k = 0; k < kCatalogKindCount; ++k) {
    if (chosen[k]) plan.report.catalogs.push_back(counts[k]);
  }
  // Runs once removed_items is complete and over the whole catalog, so surgery types lose their
  // links even when their own kind was not chosen.
  plan.updated_items = unlink_erased_acts(snapshot.catalog, plan.removed_items);
  plan.report.unlinked = plan.updated_items.size();
  if (scope.procedures) {
    for (const ProcedureEntry& e : snapshot.procedures) {
      plan.procedures.push_back(e.id);
      if (e.deleted_at) ++plan.report.deleted_procedures;
    }
    plan.report.procedures = plan.procedures.size();
  }
  if (scope.templates) {
    for (const TemplateEntry& t : snapshot.templates) plan.templates.push_back(t.id);
    plan.report.templates = plan.templates.size();
  }
  // Stays false when nothing is stored, so the report does not claim a profile was erased.
  plan.clear_profile = scope.billing_profile && snapshot.profile_defined;
  plan.report.billing_profile = plan.clear_profile;
  return plan;
}

}  // namespace tavrel::core::procedure_log
