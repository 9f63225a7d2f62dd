#include "op_set.h"

namespace crdt {

OpSet::OpSet() {
  Object root;
  root.type = ObjType::kMap;
  objects_.push_back(std::move(root));
  object_index_[Id{}] = 0;
}

namespace {
std::string_view key_of(const ActorId& actor) {
  return {reinterpret_cast<const char*>(actor.data()), actor.size()};
}
}  // namespace

std::uint32_t OpSet::actor_index(const ActorId& actor) {
  auto it = actor_lookup_.find(key_of(actor));
  if (it != actor_lookup_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(actors_.size());
  actors_.push_back(actor);
  actor_lookup_.emplace(std::string(key_of(actor)), index);
  ranks_.assign(actors_.size(), 0);
  std::uint32_t r = 0;
  for (const auto& [bytes, i] : actor_lookup_) ranks_[i] = r++;
  return index;
}

std::optional<std::uint32_t> OpSet::find_actor(const ActorId& actor) const {
  auto it = actor_lookup_.find(key_of(actor));
  if (it == actor_lookup_.end()) return std::nullopt;
  return it->second;
}

OpId OpSet::external(const Id& id) const {
  if (id.ctr == 0) return OpId::root();
  return OpId{id.ctr, actors_[id.actor]};
}

std::optional<Id> OpSet::internal(const OpId& id) const {
  if (id.is_root()) return Id{};
  auto a = find_actor(id.actor);
  if (!a) return std::nullopt;
  return Id{id.counter, *a};
}

Object* OpSet::object(const Id& id) {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return nullptr;
  return &objects_[it->second];
}

const Object* OpSet::object(const Id& id) const {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return nullptr;
  return &objects_[it->second];
}

Object& OpSet::add_object(ObjType type, const Id& id) {
  object_index_[id] = static_cast<std::uint32_t>(objects_.size());
  Object o;
  o.type = type;
  o.id = id;
  objects_.push_back(std::move(o));
  return objects_.back();
}

void OpSet::remove_object(const Id& id) {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return;
  const auto index = it->second;
  object_index_.erase(it);
  if (index + 1 == objects_.size()) {
    objects_.pop_back();
  } else {
    objects_[index].alive = false;
    objects_[index].map.clear();
    objects_[index].list.clear();
  }
}

std::size_t OpSet::find_element(Object& list, const Id& id) const {
  auto& elems = list.list;
  const std::size_t n = elems.size();
  if (n == 0) return npos;
  // Edits cluster: look near the last position first.
  const std::size_t h = list.hint < n ? list.hint : n - 1;
  for (std::size_t d = 0; d < 8; ++d) {
    if (h + d < n && elems[h + d].id == id) return list.hint = h + d;
    if (d <= h && elems[h - d].id == id) return list.hint = h - d;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (elems[i].id == id) return list.hint = i;
  return npos;
}

std::size_t OpSet::insert_position(Object& list, const Id& ref, const Id& id) const {
  std::size_t pos = 0;
  if (ref.ctr != 0) {
    const std::size_t r = find_element(list, ref);
    if (r == npos) return npos;
    pos = r + 1;
  }
  auto& elems = list.list;
  while (pos < elems.size() && less(id, elems[pos].id)) ++pos;
  return pos;
}

std::size_t OpSet::visible_position(const Object& list, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < list.list.size(); ++i) {
    if (list.list[i].visible()) {
      if (seen == index) return i;
      ++seen;
    }
  }
  return npos;
}

}  // namespace crdt
