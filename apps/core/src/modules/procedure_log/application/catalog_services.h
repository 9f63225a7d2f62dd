// The catalog services behind the catalog operations: the listing with its
// usage counts and ranking, the next tag colour, and the operations that
// create, change, remove and merge catalog items. Every item operation reads
// the items to check its request, then changes only its own fields of the
// item as stored at the moment of the write (CatalogRecords::update), so
// two operations on one item at once both keep their change.
//
// Errors (ProcedureLogError kinds): kCatalogItemNotFound, kCatalogDuplicate,
// kCatalogItemInUse, kCatalogMergeInvalid, kValidation, kStorage (the
// store's text). A failed service writes nothing, except a merge that fails
// part-way, whose earlier writes stay.
// Thread rules: any worker thread; nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/catalog_item_record.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/id_counts.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// What the item records of one call share: the stored billing profile (none
// when it cannot be read) and today's date.
struct ItemViewContext {
  std::optional<BillingProfile> profile;
  CalendarDate today = kEpochDate;
};

// Reads the profile and the date once for a call.
ItemViewContext item_view_context(const ProcedureLogServices& services);

// What the nomenclature in use says of `item`'s code today; all absent for
// an item without a code.
CatalogReferenceValues catalog_reference_values(const ProcedureLogServices& services,
                                                const CatalogEntry& item,
                                                const ItemViewContext& context);

// The number of live procedures of `procedures` that refer to `id`.
std::uint32_t catalog_usage_count(std::span<const ProcedureEntry> procedures,
                                  const crypto::Uuid& id);

// The record of `item` as it is now: its usage count over the live
// procedures and its reference values. Errors: kStorage when the procedures
// cannot be read.
Expected<CatalogItem, ProcedureLogError> catalog_item_view(const ProcedureLogServices& services,
                                                           const CatalogEntry& item);

// One listing's walk over the stored items, in stored order: the items of
// `kind`, archived ones only when `include_archived`. Borrows the items and
// the counts, which must outlive it.
struct CatalogListing {
  std::span<const CatalogEntry> items;
  CatalogKind kind = CatalogKind::pathology;
  bool include_archived = false;
  // Usage counts by id; an id without one has 0.
  const IdCounts* usage = nullptr;
  std::size_t next = 0;
};

// The record of the next listed item, with its count and reference values;
// none at the end.
std::optional<CatalogItem> next_listed_catalog_item(CatalogListing& listing,
                                                    const ProcedureLogServices& services,
                                                    const ItemViewContext& context);

// The items of `kind` (archived ones only when asked), ordered by co-use in
// procedures having one of `surgery_type_ids`, then by usage, then by folded
// display text; a stable sort, so equal items keep their stored order.
Expected<std::vector<CatalogItem>, ProcedureLogError> query_catalog(
    const ProcedureLogServices& services, CatalogKind kind, bool include_archived,
    std::span<const crypto::Uuid> surgery_type_ids);

// The colour for the next tag (pick_next_tag_color over every stored item).
Expected<TagColor, ProcedureLogError> next_tag_color(const ProcedureLogServices& services);

// ensure_catalog_value, then the record of its item.
Expected<CatalogItem, ProcedureLogError> ensure_catalog_item(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code);

// New label and code for the item `id` (checked against its own kind); an
// unknown id before a validation failure, a validation failure before a
// duplicate key (archived items included). The id never changes.
Expected<CatalogItem, ProcedureLogError> edit_catalog_item(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           std::string_view label,
                                                           const std::optional<std::string>& code);

// Removes the item `id` unless a procedure (deleted ones included), a
// template or an item's linked acts refer to it (kCatalogItemInUse). An id
// that no item has succeeds without a write.
Expected<void, ProcedureLogError> remove_catalog_item(const ProcedureLogServices& services,
                                                      const crypto::Uuid& id);

// Moves every reference from `source` to `target`, then removes `source`:
// procedures (deleted ones included, each given the one time of the call as
// update time, all in one change), templates, linked act lists. Gives the
// number of procedures rewritten.
Expected<std::uint32_t, ProcedureLogError> merge_catalog_values(
    const ProcedureLogServices& services, const crypto::Uuid& source, const crypto::Uuid& target);

Expected<CatalogItem, ProcedureLogError> archive_catalog_item(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id,
                                                              bool archived);

// Tags only, else the validation failure kColorOnlyOnTags.
Expected<CatalogItem, ProcedureLogError> recolor_catalog_item(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id,
                                                              TagColor color);

// Every id of `act_ids` must be a stored codification item (kCatalogItemNotFound);
// then assign_item_acts.
Expected<CatalogItem, ProcedureLogError> link_catalog_acts(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           std::span<const crypto::Uuid> act_ids);

}  // namespace tavrel::core::procedure_log
