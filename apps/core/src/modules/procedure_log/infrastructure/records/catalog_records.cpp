/*
 * Stores catalog entries in a CRDT document, where each entry is a map directly under the root,
 * keyed by the text of its UUID. Listing runs read_items through a record cache, while saves,
 * deletions and updates go to the document through the shared record helpers. read_item and
 * write_item must agree on the keys and on the form of each value. An update uses both inside one
 * edit, so the change is applied to what the document holds and not to a cached copy.
 */
#include "modules/procedure_log/infrastructure/records/catalog_records.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/record_cache.h"
#include "foundation/records/record_edits.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "modules/procedure_log/infrastructure/records/entry_lists.h"

namespace tavrel::core::procedure_log {

namespace {

// Keys of an item map. Frozen by the stored data.
constexpr std::string_view kKindKey = "kind";
constexpr std::string_view kLabelKey = "label";
constexpr std::string_view kCodeKey = "code";
constexpr std::string_view kActIdsKey = "act_ids";
constexpr std::string_view kColorKey = "color";
constexpr std::string_view kArchivedKey = "archived";
constexpr std::string_view kCreatedAtKey = "created_at";

// The item of the map `map_id` under `id`; none when its kind is unknown.
Expected<std::optional<CatalogEntry>, DocumentError> read_item(const crdt::Document& doc,
                                                               const crdt::ObjId& map_id,
                                                               const crypto::Uuid& id) {
  RECORDS_TRY_ASSIGN(auto map, DocMapView::read(doc, map_id));
  RECORDS_TRY_ASSIGN(auto kind, read_doc_parsed(map, kKindKey, parse_catalog_kind));
  // An empty result rather than an error, so one entry of unknown kind does not make the whole
  // listing fail.
  if (!kind) return std::optional<CatalogEntry>();
  CatalogEntry item;
  item.id = id;
  item.kind = *kind;
  RECORDS_TRY_ASSIGN(auto label, read_doc_string(map, kLabelKey));
  // A missing label reads as an empty text, whereas a missing code stays absent.
  item.label = label.value_or(std::string());
  RECORDS_TRY_ASSIGN(item.code, read_doc_string(map, kCodeKey));
  RECORDS_TRY_ASSIGN(item.act_ids, read_doc_id_list(map, kActIdsKey));
  RECORDS_TRY_ASSIGN(item.color, read_doc_parsed(map, kColorKey, parse_tag_color));
  RECORDS_TRY_ASSIGN(item.archived, read_doc_flag(map, kArchivedKey));
  RECORDS_TRY_ASSIGN(auto created, read_doc_timestamp(map, kCreatedAtKey));
  // A stored time that cannot be converted becomes the default UtcTime; with no stored time the
  // entry keeps its initial value.
  if (created) item.created_at = utc_time_from_ms(*created).value_or(UtcTime{});
  return std::optional<CatalogEntry>(std::move(item));
}

// Root keys that are not UUIDs, values that are not maps and entries of unknown kind are skipped.
// An error while reading a map, by contrast, ends the listing with that error.
Expected<std::vector<CatalogEntry>, DocumentError> read_items(const crdt::Document& doc) {
  RECORDS_TRY_ASSIGN(auto root, DocMapView::read(doc, crdt::ObjId::root()));
  std::vector<CatalogEntry> out;
  // An upper bound, since skipped keys add nothing to the list.
  out.reserve(root.entries().size());
  for (const auto& [key, value] : root.entries()) {
    const auto id = crypto::Uuid::parse(key);
    if (!id) continue;
    if (!value.is_object || value.obj_type != crdt::ObjType::kMap) continue;
    RECORDS_TRY_ASSIGN(auto item, read_item(doc, value.id(), *id));
    if (item) out.push_back(std::move(*item));
  }
  return out;
}

// Writes the fields in turn and stops at the first failure, handing that error to the caller,
// whose edit it belongs to.
Expected<void, DocumentError> write_item(const crdt::Document& doc, crdt::Transaction& tx,
                                         const CatalogEntry& item) {
  RECORDS_TRY_ASSIGN(const crdt::ObjId map, record_map_for_write(doc, tx, item.id));
  TAVREL_TRY(write_doc_string(doc, tx, map, kKindKey, stored_name(item.kind)));
  TAVREL_TRY(write_doc_string(doc, tx, map, kLabelKey, std::string_view(item.label)));
  // An absent code is passed as no value, not as an empty text, which keeps the two cases
  // distinct.
  TAVREL_TRY(
      write_doc_string(doc, tx, map, kCodeKey,
                       item.code ? std::optional<std::string_view>(*item.code) : std::nullopt));
  TAVREL_TRY(write_doc_id_list(doc, tx, map, kActIdsKey, item.act_ids));
  TAVREL_TRY(write_doc_name(doc, tx, map, kColorKey, item.color, &stored_name));
  TAVREL_TRY(write_doc_flag(doc, tx, map, kArchivedKey, item.archived));
  // The creation time is written once. If the map already holds 1000 ms and the entry says 2000
  // ms, 1000 stays, so saving an entry again does not move its creation date.
  RECORDS_TRY_ASSIGN(auto created, read_doc_timestamp(doc, map, kCreatedAtKey));
  if (created) return {};
  return write_doc_timestamp(doc, tx, map, kCreatedAtKey, timestamp_ms(item.created_at));
}

// Implements the catalog over one document handle, fixed for the object's life. Only all() uses
// the cache; the other operations work on the handle.
class DocumentCatalogRecords final : public CatalogRecords {
 public:
  explicit DocumentCatalogRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  // The document error is turned into the store's error text here, so callers of the interface do
  // not see DocumentError.
  StoreResult<List> all() override {
    auto list = cache_.get(handle_, [](const crdt::Document& doc) { return read_items(doc); });
    if (!list) return make_unexpected(store_error_text(std::move(list).error()));
    return std::move(list).value();
  }

  StoreResult<void> save(const CatalogEntry& entry) override { return save_all({entry}); }

  StoreResult<void> save_all(const std::vector<CatalogEntry>& entries) override {
    return save_records(handle_, entries, write_item);
  }

  StoreResult<void> delete_one(const crypto::Uuid& id) override { return delete_all({id}); }

  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return delete_records(handle_, ids);
  }

  // Reads, changes and writes one entry within a single edit. The result is empty, with nothing
  // written, when the id has no map or its kind is unknown; otherwise it is the entry as changed.
  StoreResult<std::optional<CatalogEntry>> update(const crypto::Uuid& id,
                                                  const ItemChange& change) override {
    std::optional<CatalogEntry> changed;
    auto edited = run_store_edit(
        handle_,
        [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
          // `changed` outlives the lambda, so it is cleared first: should the edit run again and
          // find no entry, the result of the earlier run must not be returned.
          changed.reset();
          // Looks the map up without creating it, so updating a deleted or unknown id does not
          // bring an empty entry into being.
          RECORDS_TRY_ASSIGN(auto map, read_doc_map(doc, crdt::ObjId::root(), id.to_string()));
          if (!map) return {};
          RECORDS_TRY_ASSIGN(auto stored, read_item(doc, *map, id));
          if (!stored) return {};
          change(*stored);
          // `change` may alter any field, the id included; restoring it makes write_item write to
          // the map that was read and not to another entry's.
          stored->id = id;
          TAVREL_TRY(write_item(doc, tx, *stored));
          // Set only after the write succeeded, and moved last because write_item still needs the
          // entry.
          changed = std::move(stored);
          return {};
        });
    if (!edited) return make_unexpected(std::move(edited).error());
    return changed;
  }

 private:
  const DocumentHandle handle_;
  RecordCache<CatalogEntry> cache_;
};

}  // namespace

std::shared_ptr<CatalogRecords> make_catalog_records(DocumentHandle handle) {
  return std::make_shared<DocumentCatalogRecords>(std::move(handle));
}

}  // namespace tavrel::core::procedure_log
