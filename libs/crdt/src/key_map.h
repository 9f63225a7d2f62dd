// The keys of the maps: one table of key strings per document, and per map
// object its keys in byte order, each with its ops. A map refers to its keys
// in the table, so records that share field names hold each name once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "op_rec.h"

namespace crdt {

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

// The key strings of a document. A string, once added, stays at its
// address for the table's life, and is never changed: readers on other
// threads may hold and read it while keys are added.
class KeyTable {
 public:
  // The table's string equal to `key`, added when new.
  const std::string* intern(std::string_view key);

 private:
  std::deque<std::string> strings_;
  std::unordered_map<std::string_view, const std::string*> index_;
};

struct MapEntry {
  const std::string* key = nullptr;  // in the document's KeyTable
  KeyOps ops;
};

// One map object's keys, in byte order of the key strings.
class KeyMap {
 public:
  using iterator = std::vector<MapEntry>::iterator;
  using const_iterator = std::vector<MapEntry>::const_iterator;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  iterator find(std::string_view key) {
    auto it = lower_bound(key);
    return it != entries_.end() && *it->key == key ? it : entries_.end();
  }
  const_iterator find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, before);
    return it != entries_.end() && *it->key == key ? it : entries_.end();
  }
  // The entry of `key` (a string of the document's table), added with no
  // ops when new.
  iterator insert(const std::string* key) {
    // A load adds the keys in order: at the end, without a search.
    if (entries_.empty() || *entries_.back().key < *key) {
      entries_.push_back(MapEntry{key, {}});
      return entries_.end() - 1;
    }
    auto it = lower_bound(*key);
    if (it != entries_.end() && *it->key == *key) return it;
    return entries_.insert(it, MapEntry{key, {}});
  }
  iterator erase(iterator it) { return entries_.erase(it); }
  void shrink_to_fit() { entries_.shrink_to_fit(); }

 private:
  static bool before(const MapEntry& e, std::string_view key) {
    return std::string_view(*e.key) < key;
  }
  iterator lower_bound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key, before);
  }

  std::vector<MapEntry> entries_;
};

}  // namespace crdt
