#include "foundation/documents/edit_document.h"

#include <chrono>
#include <utility>

#include "foundation/documents/document_persistence.h"

namespace tavrel::core {

std::int64_t change_time_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Expected<bool, DocumentError> edit_document(const DocumentHandle& handle,
                                            const DocumentEdit& edit) {
  {
    DocumentLock lock(handle.state->mutex);
    DocumentState& state = handle.state->state;
    const auto before = state.document.heads();
    {
      crdt::Transaction tx = state.document.transaction();
      auto made = edit(state.document, tx);
      if (!made) {
        tx.rollback();
        return make_unexpected(std::move(made).error());
      }
      (void)tx.commit(change_time_ms());
    }
    if (state.document.heads() == before) return false;
    TAVREL_TRY(persist_document_changes(state.store, state.name, state.document, state.snapshot_due,
                                        state.background));
  }
  announce_document_change(handle, ChangeKind::kLocalEdit);
  return true;
}

}  // namespace tavrel::core
