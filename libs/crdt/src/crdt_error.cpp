#include "crdt/crdt_error.h"

namespace crdt {

std::string_view crdt_error_message(CrdtError error) {
  switch (error) {
    case CrdtError::kTruncated:
      return "the data ends too early";
    case CrdtError::kLebOverlong:
      return "a LEB128 number is not minimally encoded";
    case CrdtError::kLebOverflow:
      return "a LEB128 number does not fit 64 bits";
    case CrdtError::kBadMagic:
      return "the data is not an Automerge chunk";
    case CrdtError::kBadChecksum:
      return "the chunk checksum does not match";
    case CrdtError::kUnknownChunkType:
      return "unknown chunk type";
    case CrdtError::kBadColumns:
      return "invalid column layout";
    case CrdtError::kBadColumnData:
      return "invalid column data";
    case CrdtError::kBadDeflate:
      return "invalid DEFLATE stream";
    case CrdtError::kBadValue:
      return "invalid value encoding";
    case CrdtError::kBadUtf8:
      return "invalid UTF-8 text";
    case CrdtError::kBadActorIndex:
      return "actor index out of range";
    case CrdtError::kBadOp:
      return "invalid operation";
    case CrdtError::kUnsupportedAction:
      return "unsupported operation kind";
    case CrdtError::kTooLarge:
      return "the data exceeds the engine's limits";
    case CrdtError::kHashMismatch:
      return "the document heads do not match its changes";
    case CrdtError::kBadChange:
      return "inconsistent change sequence or operation counters";
    case CrdtError::kUnknownObject:
      return "unknown object";
    case CrdtError::kNotAMap:
      return "the object is not a map";
    case CrdtError::kNotAList:
      return "the object is not a list or text";
    case CrdtError::kNotText:
      return "the object is not a text";
    case CrdtError::kIndexOutOfRange:
      return "index out of range";
    case CrdtError::kNoTransaction:
      return "no open transaction";
    case CrdtError::kTransactionOpen:
      return "a transaction is open";
    case CrdtError::kMissingDependencies:
      return "changes with missing dependencies";
    case CrdtError::kTrailingData:
      return "unexpected trailing data";
  }
  return "unknown CRDT error";
}

}  // namespace crdt
