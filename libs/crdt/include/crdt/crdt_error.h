// Failures of the CRDT engine: decoding of the binary formats and refusals
// of the document model. Each kind has a fixed English message.
//
// Thread rules: plain values; crdt_error_message() from any thread.
#pragma once

#include <string_view>

namespace crdt {

enum class CrdtError {
  kTruncated,            // the input ends inside a value
  kLebOverlong,          // a LEB128 number uses more bytes than it needs
  kLebOverflow,          // a LEB128 number does not fit 64 bits
  kBadMagic,             // the chunk does not start with the magic bytes
  kBadChecksum,          // the chunk checksum does not match its contents
  kUnknownChunkType,     // the chunk type byte is not known
  kBadColumns,           // column list out of order, or column data misplaced
  kBadColumnData,        // a column's encoding is invalid
  kBadDeflate,           // a DEFLATE stream does not inflate
  kBadValue,             // a value's metadata and bytes disagree
  kBadUtf8,              // a text is not valid UTF-8
  kBadActorIndex,        // an actor index outside the actor table
  kBadOp,                // an operation is malformed or refers to nothing
  kUnsupportedAction,    // an operation kind the model does not support
  kTooLarge,             // a count or size beyond the engine's limits
  kHashMismatch,         // the heads do not match the stored changes
  kBadChange,            // a change's sequence number or op counters are inconsistent
  kUnknownObject,        // no object has this identifier
  kNotAMap,              // a key used on an object that is not a map
  kNotAList,             // an index used on an object that is not a list or text
  kNotText,              // a text operation on an object that is not a text
  kIndexOutOfRange,      // a list or text position beyond its length
  kNoTransaction,        // no open transaction
  kTransactionOpen,      // the operation needs no transaction to be open
  kMissingDependencies,  // changes whose dependencies never arrived
  kTrailingData,         // bytes left over after the last value
};

// The fixed English message of `error`. The view stays valid forever.
std::string_view crdt_error_message(CrdtError error);

}  // namespace crdt
