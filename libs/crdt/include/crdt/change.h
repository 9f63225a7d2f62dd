// Change chunks: one change (a group of operations by one actor, with its
// dependencies) in the binary change format, parsed and written in the
// canonical form of the reference engine, so that a parsed change written
// again has the same bytes and the same hash.
//
// Thread rules: plain values and free functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "crdt/crdt_error.h"
#include "crdt/ids.h"
#include "crdt/value.h"
#include "expected/expected.h"

namespace crdt {

// Operation kinds, frozen by the format.
enum class Action : std::uint8_t {
  kMakeMap = 0,
  kSet = 1,
  kMakeList = 2,
  kDelete = 3,
  kMakeText = 4,
  kIncrement = 5,
  kMakeTable = 6,
};
inline constexpr std::uint64_t kMaxKnownAction = 6;

// An op id inside a change: a counter and an index into the change's actors
// (0 the change's author, i > 0 other_actors[i - 1]).
struct ChangeOpId {
  std::uint64_t counter = 0;
  std::uint32_t actor = 0;
  friend bool operator==(const ChangeOpId&, const ChangeOpId&) = default;
};

struct ChangeOp {
  ChangeOpId obj;            // counter 0: the root map
  bool key_is_elem = false;  // list element (elem) or map key (key)
  std::string key;           // map key
  ChangeOpId elem;           // list element; counter 0: the list head
  bool insert = false;
  std::uint64_t action = 0;  // Action, or an unknown kind kept as read
  ScalarValue value;
  std::vector<ChangeOpId> pred;  // ops this one overwrites or deletes
};

// A column the engine does not interpret, kept to be written back.
struct ExtraColumn {
  std::uint32_t spec = 0;
  std::vector<std::uint8_t> data;
};

struct Change {
  ActorId actor;
  std::vector<ActorId> other_actors;  // canonical form: sorted, distinct
  std::uint64_t seq = 0;
  std::uint64_t start_op = 0;
  std::int64_t time = 0;         // milliseconds since 1970
  std::string message;           // empty: none
  std::vector<ChangeHash> deps;  // canonical form: sorted
  std::vector<ChangeOp> ops;     // op i has counter start_op + i
  std::vector<ExtraColumn> extra_columns;
  std::vector<std::uint8_t> extra_bytes;

  // The counter of the last op (start_op - 1 for a change without ops).
  std::uint64_t max_op() const { return start_op + ops.size() - 1; }
  const ActorId& actor_at(std::uint32_t index) const {
    return index == 0 ? actor : other_actors[index - 1];
  }
};

struct ParsedChange {
  Change change;
  std::vector<std::uint8_t> bytes;  // the change chunk (type 1) as received
  ChangeHash hash{};
};

// Parses one change chunk (type 1, or compressed type 2) that fills `data`
// exactly. Errors: any CrdtError of the decoders (kBadMagic, kBadChecksum,
// kTruncated, kBadColumns, kBadColumnData, kBadValue, kBadActorIndex,
// kBadOp, kTooLarge, kTrailingData...).
tavrel::Expected<ParsedChange, CrdtError> parse_change(std::span<const std::uint8_t> data);

// Parses one change chunk from the front of `data`, and reports its size.
tavrel::Expected<ParsedChange, CrdtError> parse_change_prefix(std::span<const std::uint8_t> data,
                                                              std::size_t& consumed);

// The canonical change chunk (type 1) of `change`. REQUIRES: every actor
// index in the ops is within the change's actors.
std::vector<std::uint8_t> encode_change(const Change& change);

// The SHA-256 of a change chunk (type 1) given whole. REQUIRES: `chunk` is
// a well-formed chunk.
ChangeHash hash_of_chunk(std::span<const std::uint8_t> chunk);

}  // namespace crdt
