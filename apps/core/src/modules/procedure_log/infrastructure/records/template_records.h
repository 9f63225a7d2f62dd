// The procedure templates of the document `procedure_log.templates`: one
// map per template under its id text, with `name`, the id lists, the
// surgery-type and act lists of the entry map, `over_fee_cents` and
// `created_at` (rewritten by every save that carries another time). No
// cache: each `all` decodes the document.
#pragma once

#include <memory>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"
#include "modules/procedure_log/domain/template_entry.h"

namespace tavrel::core::procedure_log {

// Thread rules: any thread. Errors are texts.
class TemplateRecords {
 public:
  virtual ~TemplateRecords() = default;
  // Every readable template, in root-key order.
  virtual StoreResult<std::vector<TemplateEntry>> all() = 0;
  virtual StoreResult<void> save(const TemplateEntry& entry) = 0;
  // All or nothing, one change.
  virtual StoreResult<void> save_all(const std::vector<TemplateEntry>& entries) = 0;
  virtual StoreResult<void> delete_one(const crypto::Uuid& id) = 0;
  virtual StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) = 0;
};

std::shared_ptr<TemplateRecords> make_template_records(DocumentHandle handle);

}  // namespace tavrel::core::procedure_log
