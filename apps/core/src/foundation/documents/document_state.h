#pragma once

#include <optional>
#include <string>

#include "crdt/document.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_generation.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// A copy of the document received under a newer generation, filled by a
// peer's sync messages until it holds every change its generation's heads
// name. Stored as the document "<name>.incoming" with its generation under
// the setting "crdt.incoming.<name>".
struct StagedCopy {
  // Its actor is the current document's.
  crdt::Document document;
  DocumentGeneration generation;
  // A write of its changes failed since its saved point moved: the next
  // write stores a full save instead of a chunk, so nothing is lost.
  bool snapshot_due = false;
  // The worker building its full save off the write's path.
  BackgroundSave background{};
};

// One named document in memory. Only touched with its mutex held (see
// GuardedDocument).
struct DocumentState {
  // The current document; its actor is this session's (the device id's
  // prefix, then bytes drawn at the opening).
  crdt::Document document;
  std::optional<StagedCopy> staged;
  DocumentGeneration generation;
  std::string name;
  SealedStore store;
  // As StagedCopy::snapshot_due and StagedCopy::background, for the
  // current document.
  bool snapshot_due = false;
  BackgroundSave background{};
  // The peer's change of a forked history's first conflict, when this
  // device left the mending of that fork to the peer (in memory only).
  std::optional<crdt::ChangeHash> deferred_fork{};
  // Changes merged from a peer that the store refused: they are announced
  // once they are written (see unsaved_changes.h), not before.
  bool merge_unannounced = false;
};

}  // namespace tavrel::core
