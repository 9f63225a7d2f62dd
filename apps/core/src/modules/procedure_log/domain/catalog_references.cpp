#include "modules/procedure_log/domain/catalog_references.h"

#include <algorithm>
#include <utility>

#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/id_counts.h"

namespace tavrel::core::procedure_log {

namespace {

// The fields of the walk, in order.
enum Field : std::size_t { kTags, kPathologies, kSurgeries, kLaboratory, kAdverse, kActs, kEnd };

std::uint32_t count_of(const IdCounts& counts, const crypto::Uuid& id) {
  const auto found = counts.find(id);
  return found == counts.end() ? 0 : found->second;
}

// Every element of `items` whose id (through `id_of`) is `from` takes
// `into`; of the elements now on `into` only the first `keep` remain.
template <typename T, typename IdOf>
void redirect_and_cap(std::vector<T>& items, const crypto::Uuid& from, const crypto::Uuid& into,
                      std::uint32_t keep, IdOf id_of) {
  std::vector<T> out;
  out.reserve(items.size());
  std::uint32_t kept = 0;
  for (T& item : items) {
    crypto::Uuid& id = id_of(item);
    if (id == from) id = into;
    if (id == into && kept++ >= keep) continue;
    out.push_back(std::move(item));
  }
  items = std::move(out);
}

}  // namespace

std::optional<crypto::Uuid> next_referenced_catalog_id(ReferencedCatalogIds& walk) {
  const EntryContent& content = walk.content_;
  while (walk.field_ < kEnd) {
    std::optional<crypto::Uuid> candidate;
    bool field_done = false;
    const std::size_t at = walk.index_++;
    switch (walk.field_) {
      case kTags:
        field_done = at >= content.tags.size();
        if (!field_done) candidate = content.tags[at];
        break;
      case kPathologies:
        field_done = at >= content.pathologies.size();
        if (!field_done) candidate = content.pathologies[at];
        break;
      case kSurgeries:
        field_done = at >= content.surgery_types.size();
        if (!field_done) candidate = content.surgery_types[at].surgery_type_id;
        break;
      case kLaboratory:
        field_done = at >= 1;
        if (!field_done) candidate = content.laboratory;
        break;
      case kAdverse:
        field_done = at >= 1;
        if (!field_done && content.adverse_event) candidate = content.adverse_event_type;
        break;
      case kActs:
        field_done = at >= content.acts.size();
        if (!field_done) candidate = content.acts[at].codification_id;
        break;
      default:
        break;
    }
    if (field_done) {
      ++walk.field_;
      walk.index_ = 0;
      continue;
    }
    if (!candidate) continue;
    if (std::find(walk.given_.begin(), walk.given_.end(), *candidate) != walk.given_.end()) {
      continue;
    }
    walk.given_.push_back(*candidate);
    return candidate;
  }
  return std::nullopt;
}

bool content_uses_item(const EntryContent& content, const crypto::Uuid& id) {
  ReferencedCatalogIds walk(content);
  while (auto next = next_referenced_catalog_id(walk)) {
    if (*next == id) return true;
  }
  return false;
}

bool replace_catalog_item(EntryContent& content, const crypto::Uuid& from,
                          const crypto::Uuid& into) {
  const EntryContent before = content;
  if (content.laboratory == from) content.laboratory = into;
  if (content.adverse_event_type == from) content.adverse_event_type = into;
  for (std::vector<crypto::Uuid>* list : {&content.pathologies, &content.tags}) {
    std::replace(list->begin(), list->end(), from, into);
    keep_first_ids(*list);
  }

  const IdCounts surgeries = count_surgery_types(content.surgery_types);
  redirect_and_cap(content.surgery_types, from, into,
                   std::max(count_of(surgeries, from), count_of(surgeries, into)),
                   [](EntrySurgery& s) -> crypto::Uuid& { return s.surgery_type_id; });
  content.surgery_types =
      normalize_surgery_sides(std::move(content.surgery_types), content.laterality);

  const IdCounts acts = count_act_items(content.acts);
  redirect_and_cap(content.acts, from, into, std::max(count_of(acts, from), count_of(acts, into)),
                   [](EntryAct& a) -> crypto::Uuid& { return a.codification_id; });
  content.acts = normalize_billed_acts(std::move(content.acts));
  return !(content == before);
}

std::vector<crypto::Uuid> merge_id_lists(std::span<const crypto::Uuid> first,
                                         std::span<const crypto::Uuid> second) {
  IdCounts unmatched = count_ids(first);
  std::vector<crypto::Uuid> out(first.begin(), first.end());
  for (const crypto::Uuid& id : second) {
    auto found = unmatched.find(id);
    if (found != unmatched.end() && found->second > 0) {
      --found->second;
      continue;
    }
    out.push_back(id);
  }
  return out;
}

std::vector<crypto::Uuid> relink_merged_acts(std::span<const crypto::Uuid> acts,
                                             const crypto::Uuid& from, const crypto::Uuid& into) {
  const IdCounts counts = count_ids(acts);
  std::vector<crypto::Uuid> out(acts.begin(), acts.end());
  redirect_and_cap(out, from, into, std::max(count_of(counts, from), count_of(counts, into)),
                   [](crypto::Uuid& id) -> crypto::Uuid& { return id; });
  return out;
}

Expected<CatalogEntry, ValidationError> assign_item_acts(CatalogEntry item,
                                                         std::span<const crypto::Uuid> act_ids) {
  if (!act_ids.empty() && item.kind != CatalogKind::surgeryType) {
    return make_unexpected(ValidationError::kActsOnlyOnSurgeryTypes);
  }
  IdCounts seen;
  item.act_ids.clear();
  for (const crypto::Uuid& id : act_ids) {
    if (++seen[id] <= kMaxLinkedRepeats) item.act_ids.push_back(id);
  }
  return item;
}

}  // namespace tavrel::core::procedure_log
