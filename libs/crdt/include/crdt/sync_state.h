// The per-peer state of the sync protocol: what this side knows of one
// peer for one document. Only the shared heads (the changes both sides are
// known to hold) outlive a link; they are what the persisted encoding keeps,
// so that a new link resumes without resending what the peer already has.
//
// Thread rules: a plain value; the caller owns it and serialises its use.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "crdt/ids.h"
#include "crdt/sync_error.h"
#include "crdt/sync_message.h"
#include "expected/expected.h"

namespace crdt {

struct SyncState {
  // Heads both sides are known to have (sorted).
  std::vector<ChangeHash> shared_heads;
  // Our heads in the last message we sent.
  std::vector<ChangeHash> last_sent_heads;
  // What the peer last announced: its heads, the hashes it asked for and
  // its summaries; none until a message of the peer arrived on this link.
  std::optional<std::vector<ChangeHash>> their_heads;
  std::optional<std::vector<ChangeHash>> their_need;
  std::optional<std::vector<SyncHave>> their_have;
  // The peer's capability flags; none while it has not shown that it reads
  // version 2 messages.
  std::optional<std::uint8_t> their_capabilities;
  // Hashes of the changes sent on this link.
  std::set<ChangeHash> sent_hashes;
  // A message was sent and no answer has arrived yet.
  bool in_flight = false;
  // A message was sent on this link.
  bool have_responded = false;

  // Whether the peer's heads are known (a message of the peer arrived).
  bool knows_their_heads() const { return their_heads.has_value(); }
  // The heads the peer last announced; empty while unknown.
  const std::vector<ChangeHash>& last_announced_heads() const;

  friend bool operator==(const SyncState&, const SyncState&) = default;
};

// The persisted form: the state type byte then the shared heads.
std::vector<std::uint8_t> encode_sync_state(const SyncState& state);

// A fresh state holding the persisted shared heads; bytes after them are
// ignored. Errors: kUnknownStateType, kTruncated, kBadNumber, kTooLarge.
tavrel::Expected<SyncState, SyncError> decode_sync_state(std::span<const std::uint8_t> data);

}  // namespace crdt
