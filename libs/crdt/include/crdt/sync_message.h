// Sync messages of the sync protocol, in both versions the reference engine
// speaks. A message carries the sender's heads, the hashes it asks for
// (need), summaries of what it has (have: the heads it last shared with the
// receiver and a Bloom filter of its changes since), and chunks: change
// chunks, or in a version 2 message also a whole document chunk (sent to a
// peer that has nothing). A trailing, length-prefixed list of capability
// bytes tells the receiver that the sender understands version 2 messages.
//
// Thread rules: plain values and free functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crdt/ids.h"
#include "crdt/sync_error.h"
#include "expected/expected.h"

namespace crdt {

enum class SyncMessageVersion : std::uint8_t { kV1, kV2 };

// Capability flags carried in the trailing list (bytes with the high bit
// set carry flags in their low seven bits).
inline constexpr std::uint8_t kCapabilitySyncReset = 0x01;
inline constexpr std::uint8_t kCapabilityReadOnly = 0x02;
inline constexpr std::uint8_t kCapabilitySupportsSyncReset = 0x04;

struct SyncHave {
  std::vector<ChangeHash> last_sync;
  std::vector<std::uint8_t> bloom;  // encoded BloomFilter; empty: none
  friend bool operator==(const SyncHave&, const SyncHave&) = default;
};

struct SyncMessage {
  SyncMessageVersion version = SyncMessageVersion::kV1;
  std::vector<ChangeHash> heads;
  std::vector<ChangeHash> need;
  std::vector<SyncHave> have;
  std::vector<std::vector<std::uint8_t>> changes;  // chunks, as sent
  // The capability flags; none when the message has no capability list
  // (a sender that only speaks version 1).
  std::optional<std::uint8_t> capabilities;
  friend bool operator==(const SyncMessage&, const SyncMessage&) = default;
};

// The encoded message; a present capability list is written as the
// reference engine writes it.
std::vector<std::uint8_t> encode_sync_message(const SyncMessage& message);

// Decodes a message. Every count and length is checked against the input
// before anything is allocated; bytes after the capability list are ignored.
// The chunks are not parsed here (receiving does that). Errors:
// kUnknownMessageType, kTruncated, kBadNumber, kTooLarge, kBadBloomFilter.
tavrel::Expected<SyncMessage, SyncError> decode_sync_message(std::span<const std::uint8_t> data);

}  // namespace crdt
