// Changes a document holds in memory that its store refused (a full disk, a
// failing device). A failed write leaves them in memory and sets the copy's
// snapshot_due, so the next write of that copy is a full save. Until then
// the device must not let a peer count on them: the per-peer sync sends no
// message from a copy that holds unsaved changes (a message would advertise
// heads the store does not have, and the peer would take this device for a
// holder of its data), and merged changes are announced only once written.
// They are written again by write_unsaved_documents, which the sync engine
// calls on a schedule while they last and the session calls once more when
// it closes.
//
// Thread rules: any thread; each document is reached under its own mutex,
// one at a time, and announcements are sent after it is released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/document_registry.h"
#include "foundation/documents/document_state.h"

namespace tavrel::core {

// Whether the current document or its staged copy holds changes that are
// not in the store. REQUIRES: the mutex is held.
bool holds_unsaved_changes(const DocumentState& state);

// Whether the copy of generation `stamp` (the current document or the
// staged copy) holds changes that are not in the store; false when neither
// has that stamp. REQUIRES: the mutex is held.
bool copy_holds_unsaved_changes(const DocumentState& state, const GenerationStamp& stamp);

// After a received message whose write failed: when the current document
// holds unsaved changes, marks them as merged and not announced, so that
// their write announces them (kind 1). Takes the document's mutex.
void note_unannounced_merge(const DocumentHandle& handle);

// What write_unsaved_documents did.
struct UnsavedWrite {
  // The documents some of whose unsaved changes were written, in registry
  // order: the messages their copies held back are due.
  std::vector<std::string> written;
  // Whether some document still holds unsaved changes.
  bool unsaved = false;
};

// Whether the merges that write_unsaved_documents writes are announced.
// Not at the process's end: nobody is left to tell, and a stream's post
// could reach a host that is going away.
enum class MergeNotice : std::uint8_t { kAnnounce, kSilent };

// Writes the unsaved changes of every document of `registry` as full saves
// (the current document's and the staged copy's, each on its own); a staged
// copy that is complete once written replaces the document. With kAnnounce,
// announces a merge (kind 1) for each document whose written changes came
// from a peer unannounced, or whose staged copy was promoted. A copy whose
// write fails again keeps its changes for the next call. Never fails.
UnsavedWrite write_unsaved_documents(const DocumentRegistry& registry,
                                     MergeNotice notice = MergeNotice::kAnnounce);

// Whether some document of `registry` holds unsaved changes.
bool registry_holds_unsaved_changes(const DocumentRegistry& registry);

}  // namespace tavrel::core
