// Operations as the op set stores them: op ids with the actor as an index
// into the document's actor table, successor lists and op records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "crdt/change.h"
#include "crdt/value.h"

namespace crdt {

// An op id with the actor as an index into the document's actor table.
// Counters have at most 32 bits (op_limits.h: kMaxCounter), so an id takes
// 8 bytes.
struct Id {
  std::uint32_t ctr = 0;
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

}  // namespace crdt
