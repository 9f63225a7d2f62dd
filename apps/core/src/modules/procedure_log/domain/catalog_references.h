// How procedures, templates and surgery types refer to catalog items, and
// how those references move when one item is merged into another: the ids a
// procedure uses, the rewrite of a content, the join and the cap of linked
// act lists. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/entry_content.h"

namespace tavrel::core::procedure_log {

// A walk over the catalog ids one procedure refers to: its tags, its
// pathologies, its surgery types, its laboratory, its adverse-event type
// (only while the adverse-event flag is set), then the codification items of
// its acts in act order. Each id comes once: a repeat of an id already given
// is skipped. Borrows `content`, which must outlive the walk.
class ReferencedCatalogIds {
 public:
  explicit ReferencedCatalogIds(const EntryContent& content) : content_(content) {}

 private:
  friend std::optional<crypto::Uuid> next_referenced_catalog_id(ReferencedCatalogIds& walk);

  const EntryContent& content_;
  std::size_t field_ = 0;
  std::size_t index_ = 0;
  std::vector<crypto::Uuid> given_;
};

// The next id of the walk; none at its end.
std::optional<crypto::Uuid> next_referenced_catalog_id(ReferencedCatalogIds& walk);

// Whether `content` refers to `id` in one of the places of the walk.
bool content_uses_item(const EntryContent& content, const crypto::Uuid& id);

// Rewrites `content` so that every reference to `from` refers to `into`:
// the laboratory and the adverse-event type (whatever the flag); the
// pathology and tag lists, each id then kept once; the surgery types and the
// acts, where of the entries now on `into` only the first max(count of
// `from`, count of `into`) before the change remain, then normalised
// (normalize_surgery_sides with the content's laterality,
// normalize_billed_acts). Gives whether the content changed.
bool replace_catalog_item(EntryContent& content, const crypto::Uuid& from,
                          const crypto::Uuid& into);

// `first` unchanged, followed by each id of `second` not matched by a still
// unmatched occurrence of the same id in `first` (a multiset union keeping
// the first list's order).
std::vector<crypto::Uuid> merge_id_lists(std::span<const crypto::Uuid> first,
                                         std::span<const crypto::Uuid> second);

// The linked acts of an item other than `from` once `from` is merged into
// `into`: every `from` becomes `into`, and of the ids now equal to `into`
// only the first max(count of `from`, count of `into`) remain.
std::vector<crypto::Uuid> relink_merged_acts(std::span<const crypto::Uuid> acts,
                                             const crypto::Uuid& from, const crypto::Uuid& into);

// Most times one act may be linked to one surgery type.
inline constexpr std::size_t kMaxLinkedRepeats = 2;

// `item` with its linked acts replaced by `act_ids` in their order, each id
// kept at most twice (later occurrences dropped). A non-empty list on an
// item that is not a surgery type is kActsOnlyOnSurgeryTypes; an empty list
// is accepted on any kind.
Expected<CatalogEntry, ValidationError> assign_item_acts(CatalogEntry item,
                                                         std::span<const crypto::Uuid> act_ids);

}  // namespace tavrel::core::procedure_log
