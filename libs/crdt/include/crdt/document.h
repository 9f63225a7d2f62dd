// A CRDT document following the Automerge document model: a root map of
// nested maps, lists, texts and scalars, with its change history. Local
// edits happen in a Transaction and become one change on commit; changes of
// peers are applied in causal order (those whose dependencies are missing
// wait in a queue). Saves and loads use the Automerge binary formats.
//
// Text positions and lengths count Unicode code points.
//
// Thread rules: a Document is not thread-safe; the caller serialises every
// call (the documents layer holds one mutex per document). A
// DocumentSnapshot taken from it is used on any thread without that lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/change.h"
#include "crdt/crdt_error.h"
#include "crdt/ids.h"
#include "crdt/value.h"
#include "expected/expected.h"

namespace crdt {

class DocumentState;
class DocumentSnapshot;
class Transaction;

// What the change list reports of each change.
struct ChangeMeta {
  ChangeHash hash{};
  ActorId actor;
  std::uint64_t seq = 0;
  std::uint64_t start_op = 0;
  std::uint64_t max_op = 0;  // start_op - 1 when the change has no ops
  std::int64_t time = 0;
  std::string message;  // empty: none
  std::vector<ChangeHash> deps;
};

class Document {
 public:
  // An empty document whose local changes are made by `actor`.
  explicit Document(ActorId actor);
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Loads a full save, optionally followed by further chunks (change
  // chunks or incremental saves), checking every change hash against the
  // stored heads. The saved point is the loaded state. Errors: any decoding
  // CrdtError, kHashMismatch, kUnsupportedAction (marks), kBadOp,
  // kMissingDependencies (a change whose dependencies are not in the data).
  static tavrel::Expected<Document, CrdtError> load(std::span<const std::uint8_t> data,
                                                    ActorId actor);

  // Applies an incremental save (any sequence of change and document
  // chunks). All or nothing: on error the document is unchanged. Changes
  // whose dependencies are missing wait in the queue. The queued changes
  // and the new ones go into the history breadth first: in that order,
  // each once its dependencies are applied, the changes an applied one
  // makes ready after those that were ready before it.
  tavrel::Expected<void, CrdtError> load_incremental(std::span<const std::uint8_t> data);

  // Applies change chunks. All or nothing, as load_incremental().
  tavrel::Expected<void, CrdtError> apply_changes(
      const std::vector<std::vector<std::uint8_t>>& changes);

  // The full save (a document chunk); moves the saved point to the heads.
  // REQUIRES: no open transaction.
  std::vector<std::uint8_t> save();
  // The same bytes as save(), leaving the saved point where it is (for
  // sending the whole document to a peer without disturbing incremental
  // saves). REQUIRES: no open transaction.
  std::vector<std::uint8_t> save_snapshot() const;
  // The change chunks made or received since the saved point, in history
  // order (empty when there are none); moves the saved point.
  std::vector<std::uint8_t> save_incremental();
  // The document as it is now, for a full save on another thread (see
  // DocumentSnapshot). Takes time in the number of objects and changes, not
  // in their content: the objects' storage is shared until this document
  // next edits each of them. Leaves the saved point where it is (a caller
  // that stores the snapshot's save as its full save moves it with save()
  // or save_incremental() as it does today).
  // Errors: kTransactionOpen.
  tavrel::Expected<DocumentSnapshot, CrdtError> snapshot() const;

  const ActorId& actor() const;
  // Errors: kTransactionOpen.
  tavrel::Expected<void, CrdtError> set_actor(ActorId actor);

  // The hashes of the changes no other change depends on, sorted.
  std::vector<ChangeHash> heads() const;
  // Every applied change, in history order.
  std::vector<ChangeMeta> get_changes() const;
  // The change chunks not covered by `have_heads` (every change when
  // empty), in history order. Unknown hashes in `have_heads` are ignored.
  std::vector<std::vector<std::uint8_t>> get_changes_since(
      const std::vector<ChangeHash>& have_heads) const;
  // The change chunk with `hash`, if applied.
  std::optional<std::vector<std::uint8_t>> get_change_by_hash(const ChangeHash& hash) const;
  std::optional<ChangeMeta> get_change_meta(const ChangeHash& hash) const;
  // Hashes that queued changes depend on and that are neither applied nor
  // queued, sorted.
  std::vector<ChangeHash> missing_deps() const;
  // The same plus those of `heads` that are neither applied nor queued
  // (what must still arrive for the document to hold `heads`), sorted and
  // once each.
  std::vector<ChangeHash> missing_deps(std::span<const ChangeHash> heads) const;
  bool has_change(const ChangeHash& hash) const;

  // The history by position (0 is the first change, in history order), for
  // walks that read a part of it: the sync protocol's. Spans and references
  // returned stay valid until the next call that changes the document.
  std::size_t change_count() const;
  // The position of the change with `hash`, if applied.
  std::optional<std::uint32_t> change_position(const ChangeHash& hash) const;
  // The positions of the changes not covered by `have_heads` (every change
  // when none of them is held), ascending: the changes get_changes_since()
  // gives. Unknown hashes are ignored. The walk reads the changes after
  // those the heads cover rather than the whole history.
  std::vector<std::uint32_t> change_positions_since(std::span<const ChangeHash> have_heads) const;
  // REQUIRES for these: position < change_count().
  const ChangeHash& change_hash(std::size_t position) const;
  // The positions of its dependencies, in no particular order.
  std::span<const std::uint32_t> change_deps(std::size_t position) const;
  // Its change chunk.
  std::span<const std::uint8_t> change_chunk(std::size_t position) const;
  // Whether a change with `hash` was received and waits in the queue for
  // its dependencies (it is not applied yet).
  bool is_queued(const ChangeHash& hash) const;
  // The changes in `chunks` (change and document chunks, as a sync message
  // or an incremental save carries them) made under an actor and sequence
  // number under which this document holds another change, in the order of
  // `chunks`. Two copies of one history that went on under one actor give
  // such changes; they can never be applied. Empty when `chunks` does not
  // parse.
  struct ConflictingChange {
    ActorId actor;
    std::uint64_t seq = 0;
    ChangeHash theirs{};  // the change of `chunks`
    ChangeHash ours{};    // the one this document holds
  };
  std::vector<ConflictingChange> conflicting_changes(std::span<const std::uint8_t> chunks) const;

  // Opens the transaction; at most one is open at a time. The Transaction
  // borrows the document and must not outlive it. REQUIRES: none open.
  Transaction transaction();
  bool in_transaction() const;

  // Reads (of the current state, including an open transaction's edits).
  // Errors: kUnknownObject, kNotAMap, kNotAList.
  tavrel::Expected<std::optional<Value>, CrdtError> get(const ObjId& obj,
                                                        std::string_view key) const;
  tavrel::Expected<std::optional<Value>, CrdtError> get(const ObjId& obj, std::size_t index) const;
  // Every conflicting value, the winner last.
  tavrel::Expected<std::vector<Value>, CrdtError> get_all(const ObjId& obj,
                                                          std::string_view key) const;
  tavrel::Expected<std::vector<Value>, CrdtError> get_all(const ObjId& obj,
                                                          std::size_t index) const;
  // Keys of a map in key order (bytewise).
  tavrel::Expected<std::vector<std::string>, CrdtError> keys(const ObjId& obj) const;
  // The current value under a map key (the winner get() gives), borrowed:
  // see ValueRef for how long it stays valid. Errors: kUnknownObject,
  // kNotAMap.
  tavrel::Expected<std::optional<ValueRef>, CrdtError> get_ref(const ObjId& obj,
                                                               std::string_view key) const;
  // Every key of a map that has a value, in key order (bytewise), with its
  // current value, borrowed as get_ref() gives them: one pass over the map
  // instead of a look-up per key. `out` is cleared first (its capacity is
  // reused). Errors: kUnknownObject, kNotAMap (`out` is then empty).
  tavrel::Expected<void, CrdtError> map_entries(const ObjId& obj,
                                                std::vector<MapEntryRef>& out) const;
  // Elements of a list, or code points of a text; keys of a map.
  tavrel::Expected<std::size_t, CrdtError> length(const ObjId& obj) const;
  // The content of a text. Errors: kUnknownObject, kNotText.
  tavrel::Expected<std::string, CrdtError> text(const ObjId& obj) const;
  tavrel::Expected<ObjType, CrdtError> object_type(const ObjId& obj) const;

 private:
  friend class Transaction;
  explicit Document(std::unique_ptr<DocumentState> state);
  std::unique_ptr<DocumentState> state_;
};

// The open transaction of a document. Operations that fail leave the
// transaction as it was. Destroying an uncommitted transaction rolls it
// back. Move-only.
// An immutable picture of a Document, taken by Document::snapshot(), whose
// save() gives the bytes Document::save() gave at that moment.
//
// Thread rules: snapshot() is a call on the document like any other (under
// the caller's lock). The snapshot itself may then go to any thread and be
// used there while the document goes on being used, edited or destroyed
// on its own thread, without a lock between them: the document copies an
// object before it first edits it while a snapshot shares it. Calls on one
// snapshot may run on several threads at once (all are const). Copies
// share the picture.
class DocumentSnapshot {
 public:
  ~DocumentSnapshot();
  DocumentSnapshot(const DocumentSnapshot&);
  DocumentSnapshot& operator=(const DocumentSnapshot&);
  DocumentSnapshot(DocumentSnapshot&&) noexcept;
  DocumentSnapshot& operator=(DocumentSnapshot&&) noexcept;

  // The full save (a document chunk) of the document as it was.
  std::vector<std::uint8_t> save() const;
  // The heads the document had, sorted.
  std::vector<ChangeHash> heads() const;

 private:
  friend class Document;
  struct State;
  explicit DocumentSnapshot(std::shared_ptr<const State> state);
  std::shared_ptr<const State> state_;
};

class Transaction {
 public:
  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Errors of the edits: kUnknownObject, kNotAMap, kNotAList, kNotText,
  // kIndexOutOfRange, kNoTransaction (after commit or rollback), kBadOp
  // (increment of a value that is not a counter).
  tavrel::Expected<void, CrdtError> put(const ObjId& obj, std::string_view key,
                                        const ScalarValue& value);
  tavrel::Expected<void, CrdtError> put(const ObjId& obj, std::size_t index,
                                        const ScalarValue& value);
  tavrel::Expected<ObjId, CrdtError> put_object(const ObjId& obj, std::string_view key,
                                                ObjType type);
  tavrel::Expected<ObjId, CrdtError> put_object(const ObjId& obj, std::size_t index, ObjType type);
  tavrel::Expected<void, CrdtError> insert(const ObjId& obj, std::size_t index,
                                           const ScalarValue& value);
  tavrel::Expected<ObjId, CrdtError> insert_object(const ObjId& obj, std::size_t index,
                                                   ObjType type);
  // Deleting an absent map key does nothing.
  tavrel::Expected<void, CrdtError> remove(const ObjId& obj, std::string_view key);
  tavrel::Expected<void, CrdtError> remove(const ObjId& obj, std::size_t index);
  tavrel::Expected<void, CrdtError> increment(const ObjId& obj, std::string_view key,
                                              std::int64_t by);
  // Replaces `del` code points at `pos` of a text by `text` (UTF-8).
  tavrel::Expected<void, CrdtError> splice_text(const ObjId& obj, std::size_t pos, std::size_t del,
                                                std::string_view text);

  // Number of operations made so far.
  std::size_t pending_ops() const;

  // Ends the transaction. With operations, they become one change with
  // this time (milliseconds) and message, whose hash is returned; without
  // any, nothing changes and none is returned.
  std::optional<ChangeHash> commit(std::int64_t time_ms, std::string_view message = {});
  // Ends the transaction, undoing its operations.
  void rollback();

 private:
  friend class Document;
  explicit Transaction(DocumentState* state) : state_(state) {}
  DocumentState* state_;  // borrowed; null once ended
};

}  // namespace crdt
