// The change history of a document: every applied change in history order
// (each after its dependencies), with the look-ups the engine and the sync
// protocol make of it. A long history holds hundreds of thousands of
// changes, so nothing here is kept per change on the heap: the fixed fields
// are columns, the dependencies one flat array of history indices, the
// change chunks and the rare messages and extra bytes byte arenas, and the
// look-ups by hash and by (actor, seq) open-addressed tables of indices.
//
// Thread rules: a plain value; the caller serialises its use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/ids.h"

namespace crdt {

// What a change adds to the history; views into the caller's data, copied
// in by ChangeHistory::append().
struct ChangeRecord {
  ChangeHash hash{};
  std::uint32_t actor = 0;  // the document's actor index of the author
  std::uint64_t seq = 0;
  std::uint64_t start_op = 0;
  std::uint64_t max_op = 0;
  std::int64_t time = 0;
  std::string_view message;
  std::span<const std::uint32_t> deps;  // history indices
  std::span<const std::uint8_t> extra_bytes;
  std::span<const std::uint8_t> bytes;  // the change chunk
};

// Bytes appended in pages that never move, so that growing keeps no spare
// half of a doubled buffer and the views handed out stay valid until the
// bytes are truncated away.
class ByteArena {
 public:
  // Where appended bytes start: the page in the high half, the offset in
  // it in the low half.
  using Position = std::uint64_t;

  // Copies `bytes`, then `more`, in a row and returns where they start.
  // REQUIRES: together under 4 GiB.
  Position append(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> more = {});
  // The `size` bytes at `pos`, as append() placed them; valid until
  // truncate() to a position at or before them, or the arena's end.
  std::span<const std::uint8_t> view(Position pos, std::size_t size) const {
    return {pages_[pos >> 32].data.get() + (pos & 0xffffffffu), size};
  }
  std::span<std::uint8_t> view(Position pos, std::size_t size) {
    return {pages_[pos >> 32].data.get() + (pos & 0xffffffffu), size};
  }
  // Moves the pages of `other` after this arena's and returns what to add
  // to a position in `other` for the same bytes here. Appends go on after
  // them.
  Position adopt(ByteArena&& other);
  // The position the next append() starts at.
  Position end() const;
  // Drops everything appended at or after `pos` (a value end() gave).
  void truncate(Position pos);
  // Bytes held, pages' spare room included.
  std::size_t capacity_bytes() const;

 private:
  struct Page {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
  };
  std::vector<Page> pages_;
};

// Open addressing over history indices with linear probing: each slot
// holds an index plus one, or zero when free. The keys live in the history;
// callers give a key's hash and a test of an index against the key.
class IndexTable {
 public:
  static constexpr std::uint32_t kNone = 0xffffffffu;

  template <typename Matches>
  std::uint32_t find(std::uint64_t key_hash, Matches&& matches) const {
    if (slots_.empty()) return kNone;
    for (std::size_t s = slot_of(key_hash);; s = (s + 1) & mask()) {
      const std::uint32_t v = slots_[s];
      if (v == 0) return kNone;
      if (matches(v - 1)) return v - 1;
    }
  }
  // Adds `index` under `key_hash`; `hash_of` gives the key hash of any
  // index already held (for growing). REQUIRES: its key is not held.
  template <typename HashOf>
  void insert(std::uint64_t key_hash, std::uint32_t index, HashOf&& hash_of) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(hash_of);
    place(key_hash, index);
    ++count_;
  }
  // Removes `index`, held under `key_hash`; does nothing when it is not.
  template <typename HashOf>
  void erase(std::uint64_t key_hash, std::uint32_t index, HashOf&& hash_of) {
    if (slots_.empty()) return;
    std::size_t s = slot_of(key_hash);
    while (slots_[s] != index + 1) {
      if (slots_[s] == 0) return;
      s = (s + 1) & mask();
    }
    // Backward shift: the entries after the hole that probed past it move
    // into it, so that no probe stops short of its entry.
    for (std::size_t next = (s + 1) & mask();; next = (next + 1) & mask()) {
      const std::uint32_t v = slots_[next];
      if (v == 0) break;
      const std::size_t home = slot_of(hash_of(v - 1));
      if (((next - home) & mask()) >= ((next - s) & mask())) {
        slots_[s] = v;
        s = next;
      }
    }
    slots_[s] = 0;
    --count_;
  }
  std::size_t capacity_bytes() const { return slots_.capacity() * sizeof(std::uint32_t); }

 private:
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t slot_of(std::uint64_t key_hash) const {
    // Fibonacci hashing spreads keys whose low bits agree.
    return static_cast<std::size_t>((key_hash * 0x9e3779b97f4a7c15ull) >> 32) & mask();
  }
  void place(std::uint64_t key_hash, std::uint32_t index) {
    std::size_t s = slot_of(key_hash);
    while (slots_[s] != 0) s = (s + 1) & mask();
    slots_[s] = index + 1;
  }
  template <typename HashOf>
  void grow(HashOf&& hash_of) {
    std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    for (const std::uint32_t v : old)
      if (v != 0) place(hash_of(v - 1), v - 1);
  }

  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

class ChangeHistory {
 public:
  static constexpr std::uint32_t kNone = IndexTable::kNone;

  // Adds a change at the end. REQUIRES: its hash is not held yet, its deps
  // are held, and its seq is one more than its actor's last.
  void append(const ChangeRecord& rec);
  // The same for a change whose chunk, `size` bytes, lies at `chunk` in the
  // history's chunk bytes already, put there by adopt_chunks() after the
  // chunks of the changes before it (rec.bytes is not read).
  void append_placed(const ChangeRecord& rec, ByteArena::Position chunk, std::uint32_t size);
  // Moves `chunks` (change chunks written elsewhere) after the chunk bytes
  // held; returns ByteArena::adopt()'s offset.
  ByteArena::Position adopt_chunks(ByteArena&& chunks) { return chunks_.adopt(std::move(chunks)); }
  // Room for `count` changes in all, with `deps` dependencies in all.
  void reserve(std::size_t count, std::size_t deps);
  // Drops the changes from `count` on (the last ones appended), with their
  // index entries. REQUIRES: count <= size().
  void truncate(std::size_t count);

  std::size_t size() const { return hashes_.size(); }
  bool empty() const { return hashes_.empty(); }

  // The index of the change with `hash`, or kNone.
  std::uint32_t find(const ChangeHash& hash) const;
  bool contains(const ChangeHash& hash) const { return find(hash) != kNone; }

  // Fields of the change at `i`. REQUIRES: i < size(). Views stay valid
  // until the change is truncated away.
  const ChangeHash& hash(std::size_t i) const { return hashes_[i]; }
  std::span<const ChangeHash> hashes() const { return hashes_; }
  std::uint32_t actor(std::size_t i) const { return fields_[i].actor; }
  std::uint64_t seq(std::size_t i) const { return fields_[i].seq; }
  std::uint64_t start_op(std::size_t i) const { return fields_[i].start_op; }
  std::uint64_t max_op(std::size_t i) const { return fields_[i].max_op; }
  std::int64_t time(std::size_t i) const { return fields_[i].time; }
  std::span<const std::uint32_t> deps(std::size_t i) const;
  std::string_view message(std::size_t i) const;
  std::span<const std::uint8_t> extra_bytes(std::size_t i) const;
  std::span<const std::uint8_t> bytes(std::size_t i) const;

  // How many changes the actor (a document actor index) made: its last seq.
  std::uint64_t actor_changes(std::uint32_t actor) const;
  // The index of the actor's change with `seq`, or kNone.
  std::uint32_t actor_change(std::uint32_t actor, std::uint64_t seq) const;

  // The changes not reachable from `from` (history indices, of which those
  // out of range are ignored) through dependencies, ascending. `heads` are
  // the changes no other depends on. The walk goes back from the heads and
  // stops where every change left to visit is reachable from `from`, so it
  // reads the changes after those `from` covers, not the whole history.
  std::vector<std::uint32_t> not_covered(std::span<const std::uint32_t> heads,
                                         std::span<const std::uint32_t> from) const;

  // Bytes the history holds on the heap, spare capacity included.
  std::size_t capacity_bytes() const;

 private:
  struct Fields {
    std::uint64_t seq;
    std::uint64_t start_op;
    std::uint64_t max_op;
    std::int64_t time;
    ByteArena::Position chunk;
    std::uint32_t chunk_size;
    std::uint32_t actor;
  };
  // A change with a message or extra bytes: both lie in a row in
  // notes_bytes_.
  struct Note {
    std::uint32_t change;
    std::uint32_t message_size;
    std::uint32_t extra_size;
    ByteArena::Position data;
  };
  void add(const ChangeRecord& rec, ByteArena::Position chunk, std::uint32_t size);
  std::uint64_t hash_key(std::uint32_t i) const;
  static std::uint64_t actor_seq_key(std::uint32_t actor, std::uint64_t seq);
  const Note* note(std::size_t i) const;

  std::vector<ChangeHash> hashes_;
  std::vector<Fields> fields_;
  std::vector<std::uint32_t> dep_start_;  // per change, then one past the last
  std::vector<std::uint32_t> deps_;
  ByteArena chunks_;
  std::vector<Note> notes_;  // by change index
  ByteArena notes_bytes_;
  IndexTable by_hash_;
  IndexTable by_actor_seq_;
  std::vector<std::uint32_t> actor_last_;  // per actor: its last change, or kNone
};

}  // namespace crdt
