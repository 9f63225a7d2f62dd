#include "op_set.h"

#include <atomic>

#include "op_limits.h"

namespace crdt {

OpSet::OpSet() {
  auto root = std::make_shared<Object>();
  root->type = ObjType::kMap;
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
  if (!a || id.counter > kMaxCounter) return std::nullopt;
  return Id{static_cast<std::uint32_t>(id.counter), *a};
}

Object& OpSet::object_at(std::size_t index) {
  std::shared_ptr<Object>& slot = objects_[index];
  if (slot.use_count() > 1) {
    slot = std::make_shared<Object>(*slot);
  } else {
    // A snapshot that let go of the object on another thread read it
    // before: its release is seen before the object is written.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *slot;
}

std::optional<std::size_t> OpSet::object_index(const Id& id) const {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return std::nullopt;
  return it->second;
}

Object* OpSet::object(const Id& id) {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return nullptr;
  return &object_at(it->second);
}

const Object* OpSet::object(const Id& id) const {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return nullptr;
  return objects_[it->second].get();
}

Object& OpSet::add_object(ObjType type, const Id& id) {
  object_index_[id] = static_cast<std::uint32_t>(objects_.size());
  auto o = std::make_shared<Object>();
  o->type = type;
  o->id = id;
  objects_.push_back(std::move(o));
  return *objects_.back();
}

void OpSet::remove_object(const Id& id) {
  auto it = object_index_.find(id);
  if (it == object_index_.end()) return;
  const auto index = it->second;
  object_index_.erase(it);
  if (index + 1 == objects_.size()) {
    objects_.pop_back();
  } else {
    auto dead = std::make_shared<Object>();
    dead->type = objects_[index]->type;
    dead->id = objects_[index]->id;
    dead->alive = false;
    objects_[index] = std::move(dead);
  }
}

ElemPos OpSet::find_element(Object& list, const Id& id) const {
  auto& runs = list.list;
  const std::size_t n = runs.size();
  if (n == 0) return ElemPos{npos, 0};
  auto at = [&](std::size_t r) {
    list.hint = r;
    const ListRun& run = runs[r];
    return ElemPos{r, run.compact() ? static_cast<std::uint32_t>(id.ctr - run.ctr) : 0};
  };
  // Edits cluster: look near the last place first.
  const std::size_t h = list.hint < n ? list.hint : n - 1;
  for (std::size_t d = 0; d < 8; ++d) {
    if (h + d < n && run_contains(runs[h + d], id)) return at(h + d);
    if (d <= h && run_contains(runs[h - d], id)) return at(h - d);
  }
  for (std::size_t r = 0; r < n; ++r)
    if (run_contains(runs[r], id)) return at(r);
  return ElemPos{npos, 0};
}

ElemPos OpSet::insert_position(Object& list, const Id& ref, const Id& id) const {
  auto& runs = list.list;
  ElemPos pos{0, 0};
  if (ref.ctr != 0) {
    pos = find_element(list, ref);
    if (pos.run == npos) return pos;
    ++pos.off;
    // Later elements of a run have higher ids than the one after `ref`: the
    // new element goes before them all or after them all.
    if (pos.off < runs[pos.run].len) {
      if (!less(id, elem_id(runs[pos.run], pos.off))) return pos;
    }
    ++pos.run;
    pos.off = 0;
  }
  // The rest of a run counts up from its first element.
  while (pos.run < runs.size() && less(id, elem_id(runs[pos.run], 0))) ++pos.run;
  return pos;
}

ElemPos OpSet::visible_position(const Object& list, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t r = 0; r < list.list.size(); ++r) {
    const ListRun& run = list.list[r];
    const std::size_t v = run_visible(run);
    if (index < seen + v) {
      // A run's elements are all visible or all hidden.
      return ElemPos{r, static_cast<std::uint32_t>(index - seen)};
    }
    seen += v;
  }
  return ElemPos{npos, 0};
}

std::size_t OpSet::visible_count(const Object& list) {
  std::size_t n = 0;
  for (const auto& run : list.list) n += run_visible(run);
  return n;
}

}  // namespace crdt
