// The operation the sync engine runs on a session's documents for an erase
// everywhere: each procedure-log document reset to an empty one under a new
// generation, then `system` rebuilt without its history under a new
// generation, so the linked devices drop the data when the engine pushes it.
#pragma once

#include <memory>

#include "foundation/documents/document_registry.h"
#include "foundation/sync/sync_engine.h"

namespace tavrel::core {

// An operation holding one shared reference to `registry` (released when
// the operation is called or dropped). Its `call` resets the five
// procedure-log documents in their order, stopping at the first failure
// (false; the later documents are untouched), then rebuilds `system`; true
// only when all six succeeded. Each step takes that document's mutex only.
// REQUIRES: `registry` is not null and holds the six session documents.
std::unique_ptr<EngineOperation> erase_everywhere_operation(
    std::shared_ptr<const DocumentRegistry> registry);

}  // namespace tavrel::core
