// The in-memory state of a document: the actor table, every object with its
// operations, and the indexes that reads and writes use.
//
// Operations are kept per object: a map keeps, per key, its operations
// sorted by op id; a list or text keeps its elements in document order
// (the RGA order: an element inserted after R goes right after R, before
// every element that has a lower id) as runs (list_runs.h), each element
// with the operations on it, the inserting one first. Deletions are not
// stored as operations: they only appear in the successor lists of what
// they deleted, as in the document format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crdt/change.h"
#include "crdt/ids.h"
#include "crdt/value.h"
#include "key_map.h"
#include "list_runs.h"
#include "op_rec.h"

namespace crdt {

struct Object {
  ObjType type = ObjType::kMap;
  Id id;              // ctr 0: the root map
  bool alive = true;  // false once a rolled-back transaction removed it
  KeyMap map;
  ListRuns list;
  std::size_t hint = 0;  // run of the last element looked up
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

  // The document's string equal to the map key `key`.
  const std::string* intern_key(std::string_view key) { return keys_->intern(key); }

  OpId external(const Id& id) const;
  std::optional<Id> internal(const OpId& id) const;

  // Objects, by id or by their index in the object table. Each object's
  // storage may be shared with copies of this op set (snapshots): the
  // accessors for writing give the object its own copy first, so a copy
  // never sees a later edit. Reads through the const accessors share.
  Object* object(const Id& id);
  const Object* object(const Id& id) const;
  std::optional<std::size_t> object_index(const Id& id) const;
  std::size_t object_count() const { return objects_.size(); }
  Object& object_at(std::size_t index);
  const Object& object_at(std::size_t index) const { return *objects_[index]; }
  Object& add_object(ObjType type, const Id& id);
  void remove_object(const Id& id);

  // Place of the element with `id` in `list`; its run is npos when there
  // is none.
  ElemPos find_element(Object& list, const Id& id) const;
  // Place before which an element with `id` inserted after `ref` goes (its
  // offset may be the run's length). Its run is npos when `ref` is not an
  // element of `list`.
  ElemPos insert_position(Object& list, const Id& ref, const Id& id) const;
  // Place of the visible element number `index`; its run is npos when
  // there is none.
  static ElemPos visible_position(const Object& list, std::size_t index);
  // Visible elements of `list`.
  static std::size_t visible_count(const Object& list);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::vector<ActorId> actors_;
  std::vector<std::uint32_t> ranks_;
  // Keyed by the actor bytes as a string (bytewise order).
  std::map<std::string, std::uint32_t, std::less<>> actor_lookup_;
  // Shared with the snapshots, which read only the strings their maps
  // refer to.
  std::shared_ptr<KeyTable> keys_ = std::make_shared<KeyTable>();
  // Shared with the snapshots taken while the object was not edited since.
  std::vector<std::shared_ptr<Object>> objects_;
  std::unordered_map<Id, std::uint32_t, IdHash> object_index_;
};

}  // namespace crdt
