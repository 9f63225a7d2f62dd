#pragma once

#include <memory>
#include <string>
#include <utility>

#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_mutex.h"
#include "foundation/documents/document_state.h"
#include "foundation/documents/lock_annotations.h"

namespace tavrel::core {

// A document's state behind its own mutex. The mutex is held across a
// change, its commit and its write to storage; never two at once.
struct GuardedDocument {
  explicit GuardedDocument(DocumentState initial) : state(std::move(initial)) {}

  DocumentMutex mutex;
  DocumentState state TAVREL_GUARDED_BY(mutex);
};

// What the registry hands out for one document; copies share the state
// and each carries its own copy of the change channel's sender.
// Thread rules: any thread; the state is reached only under its mutex.
struct DocumentHandle {
  std::string name;
  std::shared_ptr<GuardedDocument> state;
  ChangeSender changes;
};

}  // namespace tavrel::core
