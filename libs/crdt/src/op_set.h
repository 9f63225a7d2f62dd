// The in-memory state of a document: the actor table, every object with its
// operations, and the indexes that reads and writes use.
//
// Operations are kept per object: a map keeps, per key, its operations
// sorted by op id; a list or text keeps its elements in document order
// (the RGA order: an element inserted after R goes right after R, before
// every element that has a lower id), each with the operations on it, the
// inserting one first. Deletions are not stored as operations: they only
// appear in the successor lists of what they deleted, as in the document
// format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crdt/change.h"
#include "crdt/ids.h"
#include "crdt/value.h"

namespace crdt {

// An op id with the actor as an index into the document's actor table.
struct Id {
  std::uint64_t ctr = 0;
  std::uint32_t actor = 0;
  friend bool operator==(const Id&, const Id&) = default;
};

struct IdHash {
  std::size_t operator()(const Id& id) const {
    return std::hash<std::uint64_t>()(id.ctr * 0x9e3779b97f4a7c15ull ^ id.actor);
  }
};

// The successors of an operation: most have none or one, held in place;
// longer lists (a value overwritten concurrently, a counter's increments)
// go to the heap. Saves and loads walk every op's successors, and one
// allocation per op made that walk a cache miss per op.
class IdList {
 public:
  IdList() = default;
  IdList(const IdList& other) { assign(other.begin(), other.size()); }
  IdList(IdList&& other) noexcept
      : one_(other.one_), many_(other.many_), size_(other.size_), capacity_(other.capacity_) {
    other.many_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 1;
  }
  IdList& operator=(const IdList& other) {
    if (this != &other) assign(other.begin(), other.size());
    return *this;
  }
  IdList& operator=(IdList&& other) noexcept {
    if (this != &other) {
      delete[] many_;
      one_ = other.one_;
      many_ = std::exchange(other.many_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 1);
    }
    return *this;
  }
  ~IdList() { delete[] many_; }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const Id* begin() const { return many_ ? many_ : &one_; }
  const Id* end() const { return begin() + size_; }
  const Id& operator[](std::size_t i) const { return begin()[i]; }

  void reserve(std::size_t n) {
    if (n > capacity_) grow(n);
  }
  void push_back(const Id& id) {
    if (size_ == capacity_) grow(std::size_t{capacity_} * 2);
    (many_ ? many_ : &one_)[size_++] = id;
  }
  // Removes the first entry equal to `id`; false when there is none.
  bool erase(const Id& id) {
    Id* data = many_ ? many_ : &one_;
    Id* last = data + size_;
    Id* at = std::find(data, last, id);
    if (at == last) return false;
    std::copy(at + 1, last, at);
    --size_;
    return true;
  }

 private:
  void assign(const Id* from, std::size_t n) {
    size_ = 0;
    reserve(n);
    std::copy(from, from + n, many_ ? many_ : &one_);
    size_ = static_cast<std::uint32_t>(n);
  }
  void grow(std::size_t n) {
    Id* bigger = new Id[n];
    std::copy(begin(), end(), bigger);
    delete[] many_;
    many_ = bigger;
    capacity_ = static_cast<std::uint32_t>(n);
  }

  Id one_;
  Id* many_ = nullptr;  // owned; all entries once there are more than one
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 1;
};

// One stored operation (not a deletion).
// The small members go last so that they share one padded word: a document
// holds one record per character of its texts.
struct OpRec {
  Id id;
  ScalarValue value;
  IdList succ;
  std::int64_t increments = 0;  // sum of the increments among the successors
  std::uint32_t hidden_by = 0;  // successors that are not increments
  Action action = Action::kSet;

  // A counter stays visible under increments; any other value is hidden by
  // any successor (the reference engine's rule).
  bool visible() const {
    if (action == Action::kIncrement) return false;
    if (value.kind == ScalarKind::kCounter && action == Action::kSet) return hidden_by == 0;
    return succ.empty();
  }
};

// The ops of one map key. Ops before `live` are all hidden: an op that is
// overwritten stays hidden, so reads and writes skip the key's history.
struct KeyOps {
  std::vector<OpRec> ops;
  std::size_t live = 0;
  // Moves `live` past the hidden ops at its position.
  void advance() {
    while (live < ops.size() && !ops[live].visible()) ++live;
  }
};

struct Element {
  Id id;                   // the inserting operation
  Id ref;                  // the element it was inserted after (ctr 0: the head)
  std::vector<OpRec> ops;  // ops[0] is the inserting operation
  bool visible() const {
    for (const auto& op : ops)
      if (op.visible()) return true;
    return false;
  }
};

struct Object {
  ObjType type = ObjType::kMap;
  Id id;              // ctr 0: the root map
  bool alive = true;  // false once a rolled-back transaction removed it
  std::map<std::string, KeyOps, std::less<>> map;
  std::vector<Element> list;
  std::size_t hint = 0;  // position of the last element looked up
};

class OpSet {
 public:
  OpSet();

  // Actor table. Indices stay fixed; ranks follow the byte order.
  std::uint32_t actor_index(const ActorId& actor);  // adds it when new
  std::optional<std::uint32_t> find_actor(const ActorId& actor) const;
  const ActorId& actor(std::uint32_t index) const { return actors_[index]; }
  std::size_t actor_count() const { return actors_.size(); }
  std::uint32_t rank(std::uint32_t index) const { return ranks_[index]; }

  // Op id order: counter, then actor bytes.
  bool less(const Id& a, const Id& b) const {
    return a.ctr != b.ctr ? a.ctr < b.ctr : ranks_[a.actor] < ranks_[b.actor];
  }

  OpId external(const Id& id) const;
  std::optional<Id> internal(const OpId& id) const;

  Object* object(const Id& id);
  const Object* object(const Id& id) const;
  Object& add_object(ObjType type, const Id& id);
  void remove_object(const Id& id);
  std::vector<Object>& objects() { return objects_; }
  const std::vector<Object>& objects() const { return objects_; }

  // Position of the element with `id` in `list`, or npos.
  std::size_t find_element(Object& list, const Id& id) const;
  // Position at which an element with `id` inserted after `ref` goes.
  // Returns npos when `ref` is not an element of `list`.
  std::size_t insert_position(Object& list, const Id& ref, const Id& id) const;
  // Position of the visible element number `index`, or npos.
  static std::size_t visible_position(const Object& list, std::size_t index);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::vector<ActorId> actors_;
  std::vector<std::uint32_t> ranks_;
  // Keyed by the actor bytes as a string (bytewise order).
  std::map<std::string, std::uint32_t, std::less<>> actor_lookup_;
  std::vector<Object> objects_;
  std::unordered_map<Id, std::uint32_t, IdHash> object_index_;
};

}  // namespace crdt
