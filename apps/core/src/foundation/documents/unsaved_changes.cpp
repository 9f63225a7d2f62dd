#include "foundation/documents/unsaved_changes.h"

#include <utility>

#include "foundation/documents/document_persistence.h"
#include "foundation/documents/received_changes.h"

namespace tavrel::core {
namespace {

struct DocumentWrite {
  bool written = false;
  bool announce = false;
};

// Writes what the current document and the staged copy hold beyond the
// store. REQUIRES: the mutex is held.
DocumentWrite write_unsaved_copies(DocumentState& state) {
  DocumentWrite out;
  if (state.snapshot_due && persist_document_changes(state.store, state.name, state.document,
                                                     state.snapshot_due, state.background)) {
    out.written = true;
    out.announce = std::exchange(state.merge_unannounced, false);
  }
  if (state.staged && state.staged->snapshot_due) {
    StagedCopy& staged = *state.staged;
    if (persist_document_changes(state.store, incoming_document_name(state.name), staged.document,
                                 staged.snapshot_due, staged.background)) {
      out.written = true;
      // The write that failed came before the completeness check; a copy
      // that cannot be promoted now is kept in its store for the next
      // opening.
      auto promoted = promote_staged_copy(state);
      if (promoted && *promoted) {
        out.announce = true;
        state.merge_unannounced = false;
      }
    }
  }
  return out;
}

}  // namespace

bool holds_unsaved_changes(const DocumentState& state) {
  return state.snapshot_due || (state.staged && state.staged->snapshot_due);
}

bool copy_holds_unsaved_changes(const DocumentState& state, const GenerationStamp& stamp) {
  if (stamp == state.generation.stamp) return state.snapshot_due;
  return state.staged && stamp == state.staged->generation.stamp && state.staged->snapshot_due;
}

void note_unannounced_merge(const DocumentHandle& handle) {
  GuardedDocument& guarded = *handle.state;
  DocumentLock lock(guarded.mutex);
  if (guarded.state.snapshot_due) guarded.state.merge_unannounced = true;
}

UnsavedWrite write_unsaved_documents(const DocumentRegistry& registry, MergeNotice notice) {
  UnsavedWrite out;
  for (const auto& [name, handle] : registry.documents) {
    DocumentWrite write;
    {
      GuardedDocument& guarded = *handle.state;
      DocumentLock lock(guarded.mutex);
      if (!holds_unsaved_changes(guarded.state)) continue;
      write = write_unsaved_copies(guarded.state);
      if (holds_unsaved_changes(guarded.state)) out.unsaved = true;
    }
    if (write.written) out.written.push_back(name);
    if (write.announce && notice == MergeNotice::kAnnounce) {
      announce_document_change(handle, ChangeKind::kMerged);
    }
  }
  return out;
}

bool registry_holds_unsaved_changes(const DocumentRegistry& registry) {
  for (const auto& [name, handle] : registry.documents) {
    GuardedDocument& guarded = *handle.state;
    DocumentLock lock(guarded.mutex);
    if (holds_unsaved_changes(guarded.state)) return true;
  }
  return false;
}

}  // namespace tavrel::core
