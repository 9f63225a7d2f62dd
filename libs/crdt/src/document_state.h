// The state behind a Document: the op set, the change history with its
// graph, the queue of changes waiting for dependencies, the open
// transaction and the saved point.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "change_history.h"
#include "crdt/change.h"
#include "crdt/document.h"
#include "op_set.h"

namespace crdt {

struct HashHasher {
  std::size_t operator()(const ChangeHash& h) const {
    std::size_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | h[i];
    return v;
  }
};

// An operation in document terms (actor indices of the document).
struct DocOp {
  Id id;
  Id obj;
  bool key_is_elem = false;
  std::string key;
  Id elem;  // insert: the element inserted after; otherwise the target
  bool insert = false;
  Action action = Action::kSet;
  ScalarValue value;
  std::vector<Id> pred;
};

class DocumentState {
 public:
  explicit DocumentState(ActorId actor) : actor_(std::move(actor)) {
    actor_index_ = ops_.actor_index(actor_);
  }

  // Applies one operation; on error nothing was changed.
  tavrel::Expected<void, CrdtError> apply_op(const DocOp& op);
  // Undoes an operation applied last (with every later one undone already).
  void undo_op(const DocOp& op);

  // Changes of peers (parsed chunks), all or nothing.
  tavrel::Expected<void, CrdtError> apply_parsed(std::vector<ParsedChange> changes);
  // Every chunk of `data` (change and document chunks), all or nothing.
  tavrel::Expected<void, CrdtError> load_chunks(std::span<const std::uint8_t> data);

  // Records a change made or applied; updates heads and max op.
  void record_change(const ChangeRecord& rec);
  // The same for a change whose chunk the history holds already
  // (ChangeHistory::append_placed()).
  void record_placed_change(const ChangeRecord& rec, ByteArena::Position chunk, std::uint32_t size);

  // The document chunk of the current state.
  std::vector<std::uint8_t> save_document() const;
  // Loads a document chunk body into this empty state.
  tavrel::Expected<void, CrdtError> load_document(std::span<const std::uint8_t> body);
  // The changes of a document chunk body, as change chunks.
  tavrel::Expected<std::vector<ParsedChange>, CrdtError> document_changes(
      std::span<const std::uint8_t> body) const;

  // Reads.
  std::optional<Value> value_of(const OpRec& rec) const;
  // The ops of a map key from the first that may be visible; empty when
  // the key has none.
  std::span<const OpRec> map_ops(const Object& o, std::string_view key) const;

  std::vector<ChangeHash> sorted_heads() const;

  OpSet ops_;
  ActorId actor_;
  std::uint32_t actor_index_ = 0;
  ChangeHistory history_;
  std::vector<std::uint32_t> heads_;  // history indices
  std::uint64_t max_op_ = 0;
  std::vector<ParsedChange> queue_;
  std::size_t saved_count_ = 0;
  // The document chunk last written for a peer, kept until the next change
  // is recorded: the document it holds stays the current one until then
  // (a first sync sends it twice).
  mutable std::optional<std::vector<std::uint8_t>> snapshot_;

  // The open transaction.
  bool txn_open_ = false;
  std::uint64_t txn_start_op_ = 0;
  std::vector<DocOp> txn_ops_;

 private:
  // Heads, max op and snapshot for a change about to be appended.
  void note_change(const ChangeRecord& rec);
  tavrel::Expected<void, CrdtError> apply_change(const ParsedChange& pc, std::vector<DocOp>& done);
};

// What a full save writes of a change, without its chunk: a snapshot's copy
// of the history, its variable parts in arrays of the snapshot's.
struct SavedChange {
  ChangeHash hash{};
  std::uint32_t actor = 0;
  std::uint64_t seq = 0;
  std::uint64_t start_op = 0;
  std::uint64_t max_op = 0;
  std::int64_t time = 0;
  std::string_view message;
  std::span<const std::uint32_t> deps;  // history indices
  std::span<const std::uint8_t> extra_bytes;
};

// A snapshot's copy of the history as a full save reads it: the same
// look-ups as ChangeHistory's, over SavedChange records.
struct SavedHistory {
  std::vector<SavedChange> changes;
  std::size_t size() const { return changes.size(); }
  const ChangeHash& hash(std::size_t i) const { return changes[i].hash; }
  std::uint32_t actor(std::size_t i) const { return changes[i].actor; }
  std::uint64_t seq(std::size_t i) const { return changes[i].seq; }
  std::uint64_t start_op(std::size_t i) const { return changes[i].start_op; }
  std::uint64_t max_op(std::size_t i) const { return changes[i].max_op; }
  std::int64_t time(std::size_t i) const { return changes[i].time; }
  std::string_view message(std::size_t i) const { return changes[i].message; }
  std::span<const std::uint32_t> deps(std::size_t i) const { return changes[i].deps; }
  std::span<const std::uint8_t> extra_bytes(std::size_t i) const { return changes[i].extra_bytes; }
};

// The document chunk of `ops` with the changes of `history` (ChangeHistory
// or SavedHistory) whose heads are the changes `head_indices` (history
// indices). Reads only; the change chunks are not read.
template <class History>
std::vector<std::uint8_t> encode_document(const OpSet& ops, const History& history,
                                          std::span<const std::uint32_t> head_indices);

// Splits UTF-8 text into code points. REQUIRES: valid UTF-8.
std::vector<std::string_view> code_points(std::string_view text);

}  // namespace crdt
