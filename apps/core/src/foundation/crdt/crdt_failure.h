#pragma once

#include "crdt/crdt_error.h"
#include "crdt/sync_error.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// The CRDT kind of DocumentError carrying the engine's fixed message.
DocumentError document_error_from_crdt(crdt::CrdtError error);
// The same for a refusal of the sync protocol.
DocumentError document_error_from_sync(crdt::SyncError error);

}  // namespace tavrel::core
