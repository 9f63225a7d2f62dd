/*
 * Translates templates between their domain type and one map per template at the root of a
 * document. The reader walks the root and decodes each map whose key is an id; the writer sets the
 * same fields inside a transaction, and the class joins both to the document's mutex and the
 * shared save and delete helpers. Reader and writer must agree on the key and type of each field,
 * so a new field has to be added to both. Surgeries and acts pass through the entry list helpers
 * in both directions.
 */
#include "modules/procedure_log/infrastructure/records/template_records.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/record_edits.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "modules/procedure_log/infrastructure/records/entry_lists.h"

namespace tavrel::core::procedure_log {

namespace keys = entry_keys;

namespace {

// The one key of a template map that an entry map does not have.
constexpr std::string_view kNameKey = "name";
// Upper bound given to the over-fee reader; 100,000,000 cents are 1,000,000.00.
constexpr std::int64_t kMaxCents = 100'000'000;

// The caller holds the document's mutex. Root keys that are not ids and values that are not maps
// are passed over, but a document error in one template ends the whole read, so no partial list is
// returned.
Expected<std::vector<TemplateEntry>, DocumentError> read_templates(const crdt::Document& doc) {
  RECORDS_TRY_ASSIGN(auto root, DocMapView::read(doc, crdt::ObjId::root()));
  std::vector<TemplateEntry> out;
  for (const auto& [key, value] : root.entries()) {
    const auto id = crypto::Uuid::parse(key);
    if (!id) continue;
    // The type is tested before the value's object id is opened as a map; a scalar or another kind
    // of object under an id key is no template.
    if (!value.is_object || value.obj_type != crdt::ObjType::kMap) continue;
    RECORDS_TRY_ASSIGN(auto map, DocMapView::read(doc, value.id()));
    TemplateEntry t;
    t.id = *id;
    RECORDS_TRY_ASSIGN(auto name, read_doc_string(map, kNameKey));
    // A template without a name is still listed, with an empty one.
    t.name = name.value_or(std::string());
    RECORDS_TRY_ASSIGN(t.tags, read_doc_id_list(map, keys::kTagIds));
    RECORDS_TRY_ASSIGN(t.pathologies, read_doc_id_list(map, keys::kPathologyId));
    RECORDS_TRY_ASSIGN(t.laterality, read_doc_parsed(map, keys::kLaterality, parse_laterality));
    RECORDS_TRY_ASSIGN(t.surgery_types, read_entry_surgeries(map));
    RECORDS_TRY_ASSIGN(t.laboratory, read_doc_id(map, keys::kLaboratoryId));
    RECORDS_TRY_ASSIGN(t.acts, read_entry_acts(map));
    RECORDS_TRY_ASSIGN(t.over_fee, read_doc_int_in(map, keys::kOverFeeCents, 0, kMaxCents));
    RECORDS_TRY_ASSIGN(auto created, read_doc_timestamp(map, keys::kCreatedAt));
    // A missing time leaves created_at as TemplateEntry starts it, and one that cannot be
    // converted becomes UtcTime{}; neither drops the template.
    if (created) t.created_at = utc_time_from_ms(*created).value_or(UtcTime{});
    out.push_back(std::move(t));
  }
  return out;
}

// The record's map is obtained first because each later write targets it. The first failing write
// returns its error at once and the remaining fields are not attempted.
Expected<void, DocumentError> write_template(const crdt::Document& doc, crdt::Transaction& tx,
                                             const TemplateEntry& t) {
  RECORDS_TRY_ASSIGN(const crdt::ObjId map, record_map_for_write(doc, tx, t.id));
  TAVREL_TRY(write_doc_string(doc, tx, map, kNameKey, std::string_view(t.name)));
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kTagIds, t.tags));
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kPathologyId, t.pathologies));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kLaterality, t.laterality, &stored_name));
  TAVREL_TRY(write_entry_surgeries(doc, tx, map, t.surgery_types));
  TAVREL_TRY(write_doc_id(doc, tx, map, keys::kLaboratoryId, t.laboratory));
  TAVREL_TRY(write_entry_acts(doc, tx, map, t.acts));
  TAVREL_TRY(write_doc_int(doc, tx, map, keys::kOverFeeCents, t.over_fee));
  return write_doc_timestamp(doc, tx, map, keys::kCreatedAt, timestamp_ms(t.created_at));
}

class DocumentTemplateRecords final : public TemplateRecords {
 public:
  explicit DocumentTemplateRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  StoreResult<std::vector<TemplateEntry>> all() override {
    // The lock covers the whole decode, since the read visits the root and then each map in turn;
    // a write in between could mix two states. The list returned owns its values and is used
    // without the lock.
    DocumentLock lock(handle_.state->mutex);
    auto read = read_templates(handle_.state->state.document);
    if (!read) return make_unexpected(store_error_text(std::move(read).error()));
    return std::move(read).value();
  }

  StoreResult<void> save(const TemplateEntry& entry) override { return save_all({entry}); }

  StoreResult<void> save_all(const std::vector<TemplateEntry>& entries) override {
    // The whole list goes to the helper in one call, with write_template as the writer for a
    // single record; saving one template is the same path with a list of one.
    return save_records(handle_, entries, write_template);
  }

  StoreResult<void> delete_one(const crypto::Uuid& id) override { return delete_all({id}); }

  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return delete_records(handle_, ids);
  }

 private:
  const DocumentHandle handle_;
};

}  // namespace

std::shared_ptr<TemplateRecords> make_template_records(DocumentHandle handle) {
  return std::make_shared<DocumentTemplateRecords>(std::move(handle));
}

}  // namespace tavrel::core::procedure_log
