#include "foundation/crdt/crdt_failure.h"

#include <string>

namespace tavrel::core {

DocumentError document_error_from_crdt(crdt::CrdtError error) {
  return DocumentError::crdt(std::string(crdt::crdt_error_message(error)));
}

DocumentError document_error_from_sync(crdt::SyncError error) {
  return DocumentError::crdt(std::string(crdt::sync_error_message(error)));
}

}  // namespace tavrel::core
