// Shared pieces of the sync protocol's decoders and encoders: hash lists,
// the mapping of the byte reader's failures onto sync errors, and the
// protocol's type bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "crdt/crdt_error.h"
#include "crdt/ids.h"
#include "crdt/sync_error.h"
#include "expected/expected.h"
#include "leb128.h"

namespace crdt {

// First bytes of a sync message (two versions) and of a persisted sync state.
inline constexpr std::uint8_t kSyncMessageV1Type = 0x42;
inline constexpr std::uint8_t kSyncMessageV2Type = 0x43;
inline constexpr std::uint8_t kSyncStateType = 0x43;

inline SyncError sync_error_from(CrdtError e) {
  switch (e) {
    case CrdtError::kLebOverlong:
    case CrdtError::kLebOverflow:
      return SyncError::kBadNumber;
    case CrdtError::kTooLarge:
      return SyncError::kTooLarge;
    default:
      return SyncError::kTruncated;
  }
}

// A LEB128 count then that many 32-byte hashes; the count is checked
// against the bytes left before anything is allocated.
inline tavrel::Expected<std::vector<ChangeHash>, SyncError> read_hashes(ByteReader& r) {
  auto count = r.uleb();
  if (!count) return tavrel::make_unexpected(sync_error_from(count.error()));
  if (*count > r.remaining() / 32) return tavrel::make_unexpected(SyncError::kTooLarge);
  std::vector<ChangeHash> out(static_cast<std::size_t>(*count));
  for (auto& h : out) {
    auto bytes = r.bytes(32);
    if (!bytes) return tavrel::make_unexpected(sync_error_from(bytes.error()));
    std::copy(bytes->begin(), bytes->end(), h.begin());
  }
  return out;
}

inline void write_hashes(std::vector<std::uint8_t>& out, const std::vector<ChangeHash>& hashes) {
  write_uleb(out, hashes.size());
  for (const auto& h : hashes) out.insert(out.end(), h.begin(), h.end());
}

}  // namespace crdt
