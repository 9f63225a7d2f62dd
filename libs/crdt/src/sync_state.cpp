#include "crdt/sync_state.h"

#include "sync_codec.h"

namespace crdt {

const std::vector<ChangeHash>& SyncState::last_announced_heads() const {
  static const std::vector<ChangeHash> kNone;
  return their_heads ? *their_heads : kNone;
}

std::vector<std::uint8_t> encode_sync_state(const SyncState& state) {
  std::vector<std::uint8_t> out;
  out.push_back(kSyncStateType);
  write_hashes(out, state.shared_heads);
  return out;
}

tavrel::Expected<SyncState, SyncError> decode_sync_state(std::span<const std::uint8_t> data) {
  if (data.empty()) return tavrel::make_unexpected(SyncError::kTruncated);
  if (data[0] != kSyncStateType) return tavrel::make_unexpected(SyncError::kUnknownStateType);
  ByteReader r(data.subspan(1));
  auto heads = read_hashes(r);
  if (!heads) return tavrel::make_unexpected(heads.error());
  SyncState state;
  state.shared_heads = std::move(*heads);
  return state;
}

}  // namespace crdt
