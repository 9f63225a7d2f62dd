#include "crdt/sync_error.h"

namespace crdt {

std::string_view sync_error_message(SyncError error) {
  switch (error) {
    case SyncError::kTruncated:
      return "the sync data ends too early";
    case SyncError::kBadNumber:
      return "the sync data holds a malformed LEB128 number";
    case SyncError::kTooLarge:
      return "a count or length in the sync data runs past its end";
    case SyncError::kUnknownMessageType:
      return "the data is not a sync message";
    case SyncError::kUnknownStateType:
      return "the data is not a sync state";
    case SyncError::kBadBloomFilter:
      return "the sync message holds an invalid Bloom filter";
    case SyncError::kBadChanges:
      return "the sync message carries changes the document refuses";
    case SyncError::kTransactionOpen:
      return "a transaction is open";
  }
  return "unknown sync error";
}

}  // namespace crdt
