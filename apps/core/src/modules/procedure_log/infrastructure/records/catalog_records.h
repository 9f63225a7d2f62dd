// The catalog items of the document `procedure_log.catalogs` (all six
// kinds together): one map per item under its id text with `kind`,
// `label`, `code`, `act_ids`, `color`, `archived` and `created_at` (set by
// the first save only). `all` is cached by the document's heads, as for
// the procedure store.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"
#include "modules/procedure_log/domain/catalog_entry.h"

namespace tavrel::core::procedure_log {

// Thread rules: any thread. Errors are texts.
class CatalogRecords {
 public:
  using List = std::shared_ptr<const std::vector<CatalogEntry>>;

  virtual ~CatalogRecords() = default;
  // Every item with a known kind, in root-key order; the same shared list
  // while the heads do not move.
  virtual StoreResult<List> all() = 0;
  virtual StoreResult<void> save(const CatalogEntry& entry) = 0;
  virtual StoreResult<void> save_all(const std::vector<CatalogEntry>& entries) = 0;
  virtual StoreResult<void> delete_one(const crypto::Uuid& id) = 0;
  virtual StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) = 0;

  // Changes one stored item in place: in one edit under the document's
  // mutex, reads the item `id` as it is stored now, applies `change` to it
  // and writes the fields that differ, so that a field the change leaves
  // alone keeps what another writer stored meanwhile. Gives the item after
  // the change, or none (nothing written) when no item has the id. A change
  // that alters nothing writes and announces nothing.
  using ItemChange = std::function<void(CatalogEntry&)>;
  virtual StoreResult<std::optional<CatalogEntry>> update(const crypto::Uuid& id,
                                                          const ItemChange& change) = 0;
};

std::shared_ptr<CatalogRecords> make_catalog_records(DocumentHandle handle);

}  // namespace tavrel::core::procedure_log
