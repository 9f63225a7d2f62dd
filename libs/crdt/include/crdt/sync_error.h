// Failures of the sync protocol: decoding sync messages, Bloom filters and
// persisted sync states, and applying a received message. Each kind has a
// fixed English message.
//
// Thread rules: plain values; sync_error_message() from any thread.
#pragma once

#include <string_view>

namespace crdt {

enum class SyncError {
  kTruncated,           // the input ends inside a value
  kBadNumber,           // a LEB128 number is overlong or does not fit 64 bits
  kTooLarge,            // a count or length beyond the input or the limits
  kUnknownMessageType,  // the first byte is not a sync message type
  kUnknownStateType,    // the first byte is not the sync state type
  kBadBloomFilter,      // a Bloom filter whose parameters cannot be used
  kBadChanges,          // the changes of a message are refused by the document
  kTransactionOpen,     // the document has an open transaction
};

// The fixed English message of `error`. The view stays valid forever.
std::string_view sync_error_message(SyncError error);

}  // namespace crdt
