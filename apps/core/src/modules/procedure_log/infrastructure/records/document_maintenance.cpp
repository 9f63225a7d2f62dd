/*
 * Looks at the documents one by one for a staged copy, and rebuilds them one by one through the
 * shared rebuild routine.
 */
#include "modules/procedure_log/infrastructure/records/document_maintenance.h"

#include <utility>

#include "foundation/documents/document_generations.h"

namespace tavrel::core::procedure_log {

bool DocumentMaintenance::is_settled(const std::vector<ErasableDocument>& kinds) const {
  for (ErasableDocument kind : kinds) {
    const DocumentHandle& h = handle(kind);
    // Copied out of the locked block, so this document's mutex is released before the next one is
    // taken.
    bool staged = false;
    {
      DocumentLock lock(h.state->mutex);
      staged = h.state->state.staged.has_value();
    }
    if (staged) return false;
  }
  return true;
}

StoreResult<void> DocumentMaintenance::rebuild(const std::vector<ErasableDocument>& kinds) const {
  for (ErasableDocument kind : kinds) {
    if (auto rebuilt = rebuild_document(handle(kind)); !rebuilt) {
      return make_unexpected(store_error_text(std::move(rebuilt).error()));
    }
  }
  return {};
}

}  // namespace tavrel::core::procedure_log
