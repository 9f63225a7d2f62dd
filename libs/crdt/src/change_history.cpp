/*
 * Each change is one index shared by parallel columns, and its variable-sized parts live in byte
 * arenas that the columns point into by position. Both ways of appending end in add(), which
 * extends the columns first and then enters the index in the hash tables. The tables hold no keys,
 * so every insert, erase and probe reads them back from the columns; truncate() therefore clears
 * table entries before it shrinks the columns. Indices grow with time, and the dependency walk,
 * the note search and truncation all rely on that order.
 */
#include "change_history.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace crdt {

namespace {

// A new page doubles the last one's size up to this, so that a small
// document holds a few small pages and a long history few allocations.
constexpr std::uint32_t kFirstPageBytes = 4096;
constexpr std::uint32_t kMaxPageBytes = 256 * 1024;

// Reads eight bytes, most significant first, whatever the platform's byte order: bytes ending in
// 01 02 after six zeros give 0x0102. REQUIRES: eight readable bytes at `p`.
std::uint64_t read_u64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

ByteArena::Position ByteArena::append(std::span<const std::uint8_t> bytes,
                                      std::span<const std::uint8_t> more) {
  const auto size = static_cast<std::uint32_t>(bytes.size() + more.size());
  // Only the last page is tried; room left in earlier pages stays unused, so positions keep rising
  // in append order. The subtraction cannot wrap, as a page's size never exceeds its capacity.
  if (pages_.empty() || pages_.back().capacity - pages_.back().size < size) {
    std::uint32_t capacity =
        pages_.empty() ? kFirstPageBytes : std::min(pages_.back().capacity * 2, kMaxPageBytes);
    // Bytes larger than the planned page get a page of exactly their size: 300000 bytes after a
    // 4096-byte page make a 300000-byte page instead of an 8192-byte one. The page after that is
    // back at the 256 KiB limit.
    capacity = std::max(capacity, size);
    Page page;
    page.data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    page.capacity = capacity;
    // Growing the vector moves only the page records; the byte blocks stay where they are, which
    // keeps earlier views valid.
    pages_.push_back(std::move(page));
  }
  Page& page = pages_.back();
  // Page 2 at offset 0x10 gives 0x200000010.
  const Position pos = static_cast<Position>(pages_.size() - 1) << 32 | page.size;
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(page.data.get() + page.size, bytes.data(), bytes.size());
  if (!more.empty())
    std::memcpy(page.data.get() + page.size + bytes.size(), more.data(), more.size());
  page.size += size;
  return pos;
}

ByteArena::Position ByteArena::end() const {
  if (pages_.empty()) return 0;
  return static_cast<Position>(pages_.size() - 1) << 32 | pages_.back().size;
}

void ByteArena::truncate(Position pos) {
  if (pages_.empty()) return;
  const std::size_t page = pos >> 32;
  // Later pages are freed, while the page holding `pos` is kept even if it becomes empty, so the
  // next append can reuse it.
  pages_.resize(page + 1);
  pages_.back().size = static_cast<std::uint32_t>(pos & 0xffffffffu);
}

ByteArena::Position ByteArena::adopt(ByteArena&& other) {
  // Only the page half changes: with 3 pages here, page 1 offset 0x20 of `other` becomes page 4
  // offset 0x20.
  const Position offset = static_cast<Position>(pages_.size()) << 32;
  pages_.reserve(pages_.size() + other.pages_.size());
  for (Page& p : other.pages_) pages_.push_back(std::move(p));
  other.pages_.clear();
  return offset;
}

std::size_t ByteArena::capacity_bytes() const {
  std::size_t n = pages_.capacity() * sizeof(Page);
  for (const Page& p : pages_) n += p.capacity;
  return n;
}

// The first eight bytes of the hash serve as its table key. Two hashes may share them, so find()
// compares the whole hash.
std::uint64_t ChangeHistory::hash_key(std::uint32_t i) const { return read_u64(hashes_[i].data()); }

// Actor 2 with seq 5 gives 0x20000000005. Very large values can make two pairs collide, which
// costs only extra probing because actor_change() checks both fields.
std::uint64_t ChangeHistory::actor_seq_key(std::uint32_t actor, std::uint64_t seq) {
  return (static_cast<std::uint64_t>(actor) << 40) ^ seq;
}

void ChangeHistory::append(const ChangeRecord& rec) {
  add(rec, chunks_.append(rec.bytes), static_cast<std::uint32_t>(rec.bytes.size()));
}

void ChangeHistory::append_placed(const ChangeRecord& rec, ByteArena::Position chunk,
                                  std::uint32_t size) {
  add(rec, chunk, size);
}

void ChangeHistory::reserve(std::size_t count, std::size_t deps) {
  hashes_.reserve(count);
  fields_.reserve(count);
  // One more than the changes, for the closing end offset.
  dep_start_.reserve(count + 1);
  deps_.reserve(deps);
}

void ChangeHistory::add(const ChangeRecord& rec, ByteArena::Position chunk, std::uint32_t size) {
  const auto index = static_cast<std::uint32_t>(hashes_.size());
  // The leading zero lets deps() take each range from two neighbouring entries. With dependency
  // lists {}, {0} and {0, 1}, dep_start_ is 0, 0, 1, 3, and change 2 owns deps_[1] and deps_[2].
  if (dep_start_.empty()) dep_start_.push_back(0);
  hashes_.push_back(rec.hash);
  fields_.push_back(Fields{rec.seq, rec.start_op, rec.max_op, rec.time, chunk, size, rec.actor});
  deps_.insert(deps_.end(), rec.deps.begin(), rec.deps.end());
  dep_start_.push_back(static_cast<std::uint32_t>(deps_.size()));
  if (!rec.message.empty() || !rec.extra_bytes.empty()) {
    const ByteArena::Position at = notes_bytes_.append(
        {reinterpret_cast<const std::uint8_t*>(rec.message.data()), rec.message.size()},
        rec.extra_bytes);
    notes_.push_back(Note{index, static_cast<std::uint32_t>(rec.message.size()),
                          static_cast<std::uint32_t>(rec.extra_bytes.size()), at});
  }
  // The columns must already hold the new change: hash_key(index) reads them here, and a growing
  // table rereads the keys of the entries it holds.
  by_hash_.insert(hash_key(index), index, [&](std::uint32_t i) { return hash_key(i); });
  by_actor_seq_.insert(actor_seq_key(rec.actor, rec.seq), index, [&](std::uint32_t i) {
    return actor_seq_key(fields_[i].actor, fields_[i].seq);
  });
  // Actors skipped over get kNone, meaning no change yet.
  if (actor_last_.size() <= rec.actor) actor_last_.resize(rec.actor + 1, kNone);
  actor_last_[rec.actor] = index;
}

void ChangeHistory::truncate(std::size_t count) {
  if (count >= size()) return;
  const auto key_of = [&](std::uint32_t i) { return hash_key(i); };
  const auto actor_key_of = [&](std::uint32_t i) {
    return actor_seq_key(fields_[i].actor, fields_[i].seq);
  };
  // Latest first, so that an actor's previous change is still in the table when actor_last_ steps
  // back to it. An actor losing seq 5 and 4 goes to 4, then to 3.
  for (std::size_t i = size(); i-- > count;) {
    const auto index = static_cast<std::uint32_t>(i);
    const Fields& f = fields_[i];
    by_hash_.erase(hash_key(index), index, key_of);
    by_actor_seq_.erase(actor_seq_key(f.actor, f.seq), index, actor_key_of);
    actor_last_[f.actor] = f.seq > 1 ? actor_change(f.actor, f.seq - 1) : kNone;
  }
  // Chunks lie in history order, so cutting at the first dropped change's chunk removes all later
  // ones too.
  chunks_.truncate(fields_[count].chunk);
  while (!notes_.empty() && notes_.back().change >= count) {
    notes_bytes_.truncate(notes_.back().data);
    notes_.pop_back();
  }
  hashes_.resize(count);
  fields_.resize(count);
  // dep_start_[count] is where the first dropped change's dependencies begin; it must be read
  // before dep_start_ shrinks, and it stays as the new end offset.
  deps_.resize(dep_start_[count]);
  dep_start_.resize(count + 1);
}

std::uint32_t ChangeHistory::find(const ChangeHash& hash) const {
  return by_hash_.find(read_u64(hash.data()), [&](std::uint32_t i) { return hashes_[i] == hash; });
}

std::span<const std::uint32_t> ChangeHistory::deps(std::size_t i) const {
  return std::span<const std::uint32_t>(deps_).subspan(dep_start_[i],
                                                       dep_start_[i + 1] - dep_start_[i]);
}

const ChangeHistory::Note* ChangeHistory::note(std::size_t i) const {
  // Notes are sorted by change because add() appends them with rising indices. Most lookups may
  // find none, hence the equality test after the search.
  auto it = std::lower_bound(notes_.begin(), notes_.end(), i,
                             [](const Note& n, std::size_t c) { return n.change < c; });
  return it != notes_.end() && it->change == i ? &*it : nullptr;
}

std::string_view ChangeHistory::message(std::size_t i) const {
  const Note* n = note(i);
  if (!n || n->message_size == 0) return {};
  const auto bytes = notes_bytes_.view(n->data, n->message_size);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> ChangeHistory::extra_bytes(std::size_t i) const {
  const Note* n = note(i);
  if (!n || n->extra_size == 0) return {};
  // The extra bytes follow the message directly, so the view covers both and the message is cut
  // off the front.
  return notes_bytes_.view(n->data, n->message_size + n->extra_size).subspan(n->message_size);
}

std::span<const std::uint8_t> ChangeHistory::bytes(std::size_t i) const {
  return chunks_.view(fields_[i].chunk, fields_[i].chunk_size);
}

std::uint64_t ChangeHistory::actor_changes(std::uint32_t actor) const {
  if (actor >= actor_last_.size() || actor_last_[actor] == kNone) return 0;
  // The last seq equals the number of changes as long as each actor's seqs run from 1 without
  // gaps.
  return fields_[actor_last_[actor]].seq;
}

std::uint32_t ChangeHistory::actor_change(std::uint32_t actor, std::uint64_t seq) const {
  if (seq == 0) return kNone;
  return by_actor_seq_.find(actor_seq_key(actor, seq), [&](std::uint32_t i) {
    return fields_[i].actor == actor && fields_[i].seq == seq;
  });
}

std::vector<std::uint32_t> ChangeHistory::not_covered(std::span<const std::uint32_t> heads,
                                                      std::span<const std::uint32_t> from) const {
  const std::size_t n = size();
  std::vector<std::uint32_t> out;
  // The heap holds the changes reached and not visited yet, latest first:
  // an entry is the index shifted left, with the low bit set when it was
  // reached from a head only (so far). A change's dependencies come before
  // it in the history, so when a change is on top every change that
  // reaches it was visited, and its entries together tell whether `from`
  // reaches it.
  std::vector<std::uint64_t> heap;
  // If nothing in range is left, nothing is covered and the whole history is returned. `heads`
  // gets no such range check, so each must be below size().
  for (const auto f : from)
    if (f < n) heap.push_back(static_cast<std::uint64_t>(f) << 1);
  if (heap.empty()) {
    out.resize(n);
    std::iota(out.begin(), out.end(), 0u);
    return out;
  }
  std::size_t open = 0;  // entries with the low bit set
  for (const auto h : heads) {
    heap.push_back(static_cast<std::uint64_t>(h) << 1 | 1);
    ++open;
  }
  std::make_heap(heap.begin(), heap.end());
  // Once every entry left is reached from `from`, so is every change they
  // reach: the walk ends there.
  while (open > 0) {
    // With dependencies 1→0, 2→0, 3→{1, 2}, heads {3} and from {1}, the heap starts as 7 and 2.
    // Changes 3 and 2 are output, 1 is covered and passes that on to 0, and the result is {2, 3}.
    const std::uint64_t index = heap.front() >> 1;
    bool covered = false;
    // Takes all entries of this change at once, so it is visited once; a single covered entry
    // outweighs any number from heads.
    while (!heap.empty() && heap.front() >> 1 == index) {
      if (heap.front() & 1)
        --open;
      else
        covered = true;
      std::pop_heap(heap.begin(), heap.end());
      heap.pop_back();
    }
    if (!covered) out.push_back(static_cast<std::uint32_t>(index));
    for (const auto d : deps(index)) {
      if (d >= index) continue;  // never held: a dependency comes first
      heap.push_back(static_cast<std::uint64_t>(d) << 1 | (covered ? 0 : 1));
      std::push_heap(heap.begin(), heap.end());
      if (!covered) ++open;
    }
  }
  // Changes were visited from the highest index down, so reversing gives ascending order.
  std::reverse(out.begin(), out.end());
  return out;
}

std::size_t ChangeHistory::capacity_bytes() const {
  return hashes_.capacity() * sizeof(ChangeHash) + fields_.capacity() * sizeof(Fields) +
         dep_start_.capacity() * sizeof(std::uint32_t) + deps_.capacity() * sizeof(std::uint32_t) +
         chunks_.capacity_bytes() + notes_.capacity() * sizeof(Note) +
         notes_bytes_.capacity_bytes() + by_hash_.capacity_bytes() +
         by_actor_seq_.capacity_bytes() + actor_last_.capacity() * sizeof(std::uint32_t);
}

}  // namespace crdt
