#include "crdt/document.h"

#include <algorithm>
#include <unordered_set>

#include "chunk.h"
#include "document_state.h"
#include "leb128.h"
#include "op_limits.h"

namespace crdt {

using tavrel::make_unexpected;

Document::Document(ActorId actor) : state_(std::make_unique<DocumentState>(std::move(actor))) {}
Document::Document(std::unique_ptr<DocumentState> state) : state_(std::move(state)) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

tavrel::Expected<Document, CrdtError> Document::load(std::span<const std::uint8_t> data,
                                                     ActorId actor) {
  auto state = std::make_unique<DocumentState>(std::move(actor));
  auto r = state->load_chunks(data);
  if (!r) return make_unexpected(r.error());
  if (!state->queue_.empty()) return make_unexpected(CrdtError::kMissingDependencies);
  state->saved_count_ = state->history_.size();
  return Document(std::move(state));
}

tavrel::Expected<void, CrdtError> Document::load_incremental(std::span<const std::uint8_t> data) {
  if (state_->txn_open_) return make_unexpected(CrdtError::kTransactionOpen);
  return state_->load_chunks(data);
}

tavrel::Expected<void, CrdtError> Document::apply_changes(
    const std::vector<std::vector<std::uint8_t>>& changes) {
  if (state_->txn_open_) return make_unexpected(CrdtError::kTransactionOpen);
  std::vector<ParsedChange> parsed;
  parsed.reserve(changes.size());
  for (const auto& bytes : changes) {
    auto pc = parse_change(bytes);
    if (!pc) return make_unexpected(pc.error());
    parsed.push_back(std::move(*pc));
  }
  return state_->apply_parsed(std::move(parsed));
}

std::vector<std::uint8_t> Document::save() {
  state_->saved_count_ = state_->history_.size();
  if (state_->snapshot_) return *state_->snapshot_;
  return state_->save_document();
}

std::vector<std::uint8_t> Document::save_snapshot() const {
  if (!state_->snapshot_) state_->snapshot_ = state_->save_document();
  return *state_->snapshot_;
}

std::vector<std::uint8_t> Document::save_incremental() {
  std::vector<std::uint8_t> out;
  for (std::size_t i = state_->saved_count_; i < state_->history_.size(); ++i)
    write_bytes(out, state_->history_.bytes(i));
  state_->saved_count_ = state_->history_.size();
  return out;
}

const ActorId& Document::actor() const { return state_->actor_; }

tavrel::Expected<void, CrdtError> Document::set_actor(ActorId actor) {
  if (state_->txn_open_) return make_unexpected(CrdtError::kTransactionOpen);
  state_->actor_index_ = state_->ops_.actor_index(actor);
  state_->actor_ = std::move(actor);
  return {};
}

std::vector<ChangeHash> Document::heads() const { return state_->sorted_heads(); }

namespace {
ChangeMeta meta_of(const DocumentState& s, std::size_t i) {
  const ChangeHistory& h = s.history_;
  ChangeMeta m;
  m.hash = h.hash(i);
  m.actor = s.ops_.actor(h.actor(i));
  m.seq = h.seq(i);
  m.start_op = h.start_op(i);
  m.max_op = h.max_op(i);
  m.time = h.time(i);
  m.message = h.message(i);
  const auto deps = h.deps(i);
  m.deps.reserve(deps.size());
  for (auto d : deps) m.deps.push_back(h.hash(d));
  std::sort(m.deps.begin(), m.deps.end());
  return m;
}

// The history indices of the held changes among `hashes`.
std::vector<std::uint32_t> indices_of(const ChangeHistory& h, std::span<const ChangeHash> hashes) {
  std::vector<std::uint32_t> out;
  out.reserve(hashes.size());
  for (const auto& hash : hashes)
    if (const auto i = h.find(hash); i != ChangeHistory::kNone) out.push_back(i);
  return out;
}
}  // namespace

std::vector<ChangeMeta> Document::get_changes() const {
  std::vector<ChangeMeta> out;
  out.reserve(state_->history_.size());
  for (std::size_t i = 0; i < state_->history_.size(); ++i) out.push_back(meta_of(*state_, i));
  return out;
}

std::vector<std::vector<std::uint8_t>> Document::get_changes_since(
    const std::vector<ChangeHash>& have_heads) const {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto i : change_positions_since(have_heads)) {
    const auto bytes = state_->history_.bytes(i);
    out.emplace_back(bytes.begin(), bytes.end());
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Document::get_change_by_hash(
    const ChangeHash& hash) const {
  const auto i = state_->history_.find(hash);
  if (i == ChangeHistory::kNone) return std::nullopt;
  const auto bytes = state_->history_.bytes(i);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<ChangeMeta> Document::get_change_meta(const ChangeHash& hash) const {
  const auto i = state_->history_.find(hash);
  if (i == ChangeHistory::kNone) return std::nullopt;
  return meta_of(*state_, i);
}

bool Document::has_change(const ChangeHash& hash) const { return state_->history_.contains(hash); }

std::size_t Document::change_count() const { return state_->history_.size(); }

std::optional<std::uint32_t> Document::change_position(const ChangeHash& hash) const {
  const auto i = state_->history_.find(hash);
  if (i == ChangeHistory::kNone) return std::nullopt;
  return i;
}

std::vector<std::uint32_t> Document::change_positions_since(
    std::span<const ChangeHash> have_heads) const {
  return state_->history_.not_covered(state_->heads_, indices_of(state_->history_, have_heads));
}

const ChangeHash& Document::change_hash(std::size_t position) const {
  return state_->history_.hash(position);
}

std::span<const std::uint32_t> Document::change_deps(std::size_t position) const {
  return state_->history_.deps(position);
}

std::span<const std::uint8_t> Document::change_chunk(std::size_t position) const {
  return state_->history_.bytes(position);
}

std::vector<ChangeHash> Document::missing_deps() const { return missing_deps({}); }

std::vector<ChangeHash> Document::missing_deps(std::span<const ChangeHash> heads) const {
  std::unordered_set<ChangeHash, HashHasher> queued;
  for (const auto& pc : state_->queue_) queued.insert(pc.hash);
  auto lacking = [&](const ChangeHash& h) {
    return !state_->history_.contains(h) && !queued.count(h);
  };
  std::vector<ChangeHash> out;
  for (const auto& pc : state_->queue_)
    for (const auto& d : pc.change.deps)
      if (lacking(d)) out.push_back(d);
  for (const auto& h : heads)
    if (lacking(h)) out.push_back(h);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool Document::is_queued(const ChangeHash& hash) const {
  return std::any_of(state_->queue_.begin(), state_->queue_.end(),
                     [&](const ParsedChange& pc) { return pc.hash == hash; });
}

std::vector<Document::ConflictingChange> Document::conflicting_changes(
    std::span<const std::uint8_t> chunks) const {
  std::vector<ParsedChange> parsed;
  std::size_t pos = 0;
  while (pos < chunks.size()) {
    auto rest = chunks.subspan(pos);
    ByteReader r(rest);
    auto chunk = read_chunk(r);
    if (!chunk) return {};
    if (chunk->type == ChunkType::kDocument) {
      auto changes = state_->document_changes(chunk->body);
      if (!changes) return {};
      for (auto& c : *changes) parsed.push_back(std::move(c));
      pos += r.position();
    } else {
      std::size_t consumed = 0;
      auto pc = parse_change_prefix(rest, consumed);
      if (!pc) return {};
      parsed.push_back(std::move(*pc));
      pos += consumed;
    }
  }
  std::vector<ConflictingChange> out;
  for (const ParsedChange& pc : parsed) {
    const Change& c = pc.change;
    const auto author = state_->ops_.find_actor(c.actor);
    if (!author) continue;
    const auto index = state_->history_.actor_change(*author, c.seq);
    if (index == ChangeHistory::kNone) continue;
    const ChangeHash& ours = state_->history_.hash(index);
    if (ours != pc.hash) out.push_back(ConflictingChange{c.actor, c.seq, pc.hash, ours});
  }
  return out;
}

Transaction Document::transaction() {
  state_->txn_open_ = true;
  state_->txn_start_op_ = state_->max_op_ + 1;
  state_->txn_ops_.clear();
  return Transaction(state_.get());
}

bool Document::in_transaction() const { return state_->txn_open_; }

// ---------------------------------------------------------------- reads

namespace {

tavrel::Expected<const Object*, CrdtError> find_object(const DocumentState& s, const ObjId& obj) {
  auto id = s.ops_.internal(obj);
  if (!id) return make_unexpected(CrdtError::kUnknownObject);
  const Object* o = s.ops_.object(*id);
  if (!o) return make_unexpected(CrdtError::kUnknownObject);
  return o;
}

bool is_map(const Object* o) { return o->type == ObjType::kMap || o->type == ObjType::kTable; }

std::vector<Value> visible_values(const DocumentState& s, std::span<const OpRec> ops) {
  std::vector<Value> out;
  for (const auto& rec : ops)
    if (rec.visible())
      if (auto v = s.value_of(rec)) out.push_back(std::move(*v));
  return out;
}

// The borrowed form of value_of(): none for an op that holds no value.
std::optional<ValueRef> ref_of(const DocumentState& s, const OpRec& rec) {
  ValueRef v;
  v.id_counter = rec.id.ctr;
  v.id_actor = &s.ops_.actor(rec.id.actor);
  switch (rec.action) {
    case Action::kMakeMap:
      v.is_object = true;
      v.obj_type = ObjType::kMap;
      return v;
    case Action::kMakeList:
      v.is_object = true;
      v.obj_type = ObjType::kList;
      return v;
    case Action::kMakeText:
      v.is_object = true;
      v.obj_type = ObjType::kText;
      return v;
    case Action::kMakeTable:
      v.is_object = true;
      v.obj_type = ObjType::kTable;
      return v;
    case Action::kSet:
      v.scalar = &rec.value;
      v.increments = rec.increments;
      return v;
    default:
      return std::nullopt;
  }
}

// The winner among a key's ops: the last visible one that holds a value.
std::optional<ValueRef> winner_of(const DocumentState& s, std::span<const OpRec> ops) {
  for (auto it = ops.rbegin(); it != ops.rend(); ++it)
    if (it->visible())
      if (auto v = ref_of(s, *it)) return v;
  return std::nullopt;
}

}  // namespace

tavrel::Expected<std::optional<ValueRef>, CrdtError> Document::get_ref(const ObjId& obj,
                                                                       std::string_view key) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  return winner_of(*state_, state_->map_ops(**o, key));
}

tavrel::Expected<void, CrdtError> Document::map_entries(const ObjId& obj,
                                                        std::vector<MapEntryRef>& out) const {
  out.clear();
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  out.reserve((*o)->map.size());
  for (const auto& [k, key_ops] : (*o)->map)
    if (auto v = winner_of(*state_, std::span<const OpRec>(key_ops.ops).subspan(key_ops.live)))
      out.push_back(MapEntryRef{*k, *v});
  return {};
}

tavrel::Expected<std::vector<Value>, CrdtError> Document::get_all(const ObjId& obj,
                                                                  std::string_view key) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  return visible_values(*state_, state_->map_ops(**o, key));
}

tavrel::Expected<std::vector<Value>, CrdtError> Document::get_all(const ObjId& obj,
                                                                  std::size_t index) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (is_map(*o)) return make_unexpected(CrdtError::kNotAList);
  const ElemPos pos = OpSet::visible_position(**o, index);
  if (pos.run == OpSet::npos) return std::vector<Value>{};
  OpRec scratch;
  return visible_values(*state_, elem_ops_view((*o)->list, pos, scratch));
}

tavrel::Expected<std::optional<Value>, CrdtError> Document::get(const ObjId& obj,
                                                                std::string_view key) const {
  auto all = get_all(obj, key);
  if (!all) return make_unexpected(all.error());
  if (all->empty()) return std::optional<Value>{};
  return std::optional<Value>(std::move(all->back()));
}

tavrel::Expected<std::optional<Value>, CrdtError> Document::get(const ObjId& obj,
                                                                std::size_t index) const {
  auto all = get_all(obj, index);
  if (!all) return make_unexpected(all.error());
  if (all->empty()) return std::optional<Value>{};
  return std::optional<Value>(std::move(all->back()));
}

tavrel::Expected<std::vector<std::string>, CrdtError> Document::keys(const ObjId& obj) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  std::vector<std::string> out;
  for (const auto& [k, key_ops] : (*o)->map)
    for (const auto& rec : std::span<const OpRec>(key_ops.ops).subspan(key_ops.live))
      if (rec.visible()) {
        out.push_back(*k);
        break;
      }
  return out;
}

tavrel::Expected<std::size_t, CrdtError> Document::length(const ObjId& obj) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (is_map(*o)) {
    auto k = keys(obj);
    return k->size();
  }
  return OpSet::visible_count(**o);
}

tavrel::Expected<std::string, CrdtError> Document::text(const ObjId& obj) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if ((*o)->type != ObjType::kText) return make_unexpected(CrdtError::kNotText);
  std::string out;
  for (const auto& run : (*o)->list) {
    if (run.compact()) {
      if (run.succ_ctr == 0) out += (*o)->list.text_of(run);
      continue;
    }
    const Element& e = *run.detail;
    const OpRec* winner = nullptr;
    for (const auto& rec : e.ops)
      if (rec.visible()) winner = &rec;
    if (!winner) continue;
    if (winner->action == Action::kSet && winner->value.kind == ScalarKind::kString)
      out += winner->value.text;
    else
      out += "\xef\xbf\xbc";  // U+FFFC, the object replacement character
  }
  return out;
}

tavrel::Expected<ObjType, CrdtError> Document::object_type(const ObjId& obj) const {
  auto o = find_object(*state_, obj);
  if (!o) return make_unexpected(o.error());
  return (*o)->type;
}

// ---------------------------------------------------------------- transaction

Transaction::~Transaction() {
  if (state_) rollback();
}

Transaction::Transaction(Transaction&& other) noexcept : state_(other.state_) {
  other.state_ = nullptr;
}

namespace {

tavrel::Expected<Object*, CrdtError> target(DocumentState& s, const ObjId& obj) {
  auto id = s.ops_.internal(obj);
  if (!id) return make_unexpected(CrdtError::kUnknownObject);
  Object* o = s.ops_.object(*id);
  if (!o) return make_unexpected(CrdtError::kUnknownObject);
  return o;
}

Action make_action(ObjType t) {
  switch (t) {
    case ObjType::kMap:
      return Action::kMakeMap;
    case ObjType::kList:
      return Action::kMakeList;
    case ObjType::kText:
      return Action::kMakeText;
    case ObjType::kTable:
      return Action::kMakeTable;
  }
  return Action::kMakeMap;
}

std::vector<Id> visible_ids(std::span<const OpRec> ops) {
  std::vector<Id> out;
  for (const auto& r : ops)
    if (r.visible()) out.push_back(r.id);
  return out;
}

}  // namespace

namespace detail {

// Makes the next local op and applies it.
tavrel::Expected<Id, CrdtError> local_op(DocumentState& s, DocOp op) {
  // A saved document must load again: the stored formats hold keys and
  // strings as UTF-8, so invalid bytes are refused before they are applied.
  if (!valid_utf8(op.key) || (op.value.kind == ScalarKind::kString && !valid_utf8(op.value.text)))
    return make_unexpected(CrdtError::kBadUtf8);
  // Counters beyond 32 bits would make a change no engine loads.
  const std::uint64_t ctr = s.txn_start_op_ + s.txn_ops_.size();
  if (ctr > kMaxCounter) return make_unexpected(CrdtError::kTooLarge);
  op.id = Id{static_cast<std::uint32_t>(ctr), s.actor_index_};
  auto r = s.apply_op(op);
  if (!r) return make_unexpected(r.error());
  s.txn_ops_.push_back(std::move(op));
  return s.txn_ops_.back().id;
}

tavrel::Expected<Id, CrdtError> map_op(DocumentState& s, const ObjId& obj, std::string_view key,
                                       Action action, const ScalarValue& value) {
  auto o = target(s, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  DocOp op;
  op.obj = (*o)->id;
  op.key.assign(key);
  op.action = action;
  op.value = value;
  op.pred = visible_ids(s.map_ops(**o, key));
  return local_op(s, std::move(op));
}

tavrel::Expected<Id, CrdtError> list_set(DocumentState& s, const ObjId& obj, std::size_t index,
                                         Action action, const ScalarValue& value) {
  auto o = target(s, obj);
  if (!o) return make_unexpected(o.error());
  if (is_map(*o)) return make_unexpected(CrdtError::kNotAList);
  const ElemPos pos = OpSet::visible_position(**o, index);
  if (pos.run == OpSet::npos) return make_unexpected(CrdtError::kIndexOutOfRange);
  const ListRun& run = (*o)->list[pos.run];
  DocOp op;
  op.obj = (*o)->id;
  op.key_is_elem = true;
  op.elem = elem_id(run, pos.off);
  op.action = action;
  op.value = value;
  OpRec scratch;
  op.pred = visible_ids(elem_ops_view((*o)->list, pos, scratch));
  return local_op(s, std::move(op));
}

tavrel::Expected<Id, CrdtError> list_insert(DocumentState& s, const ObjId& obj, std::size_t index,
                                            Action action, const ScalarValue& value) {
  auto o = target(s, obj);
  if (!o) return make_unexpected(o.error());
  if (is_map(*o)) return make_unexpected(CrdtError::kNotAList);
  DocOp op;
  op.obj = (*o)->id;
  op.key_is_elem = true;
  if (index > 0) {
    const ElemPos pos = OpSet::visible_position(**o, index - 1);
    if (pos.run == OpSet::npos) return make_unexpected(CrdtError::kIndexOutOfRange);
    op.elem = elem_id((*o)->list[pos.run], pos.off);
  }
  op.insert = true;
  op.action = action;
  op.value = value;
  return local_op(s, std::move(op));
}

}  // namespace detail

tavrel::Expected<void, CrdtError> Transaction::put(const ObjId& obj, std::string_view key,
                                                   const ScalarValue& value) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  // Like the reference engine: putting the value a key already holds (one
  // value, not a counter, same kind and value) makes no operation.
  if (auto o = target(*state_, obj); o && is_map(*o)) {
    const OpRec* only = nullptr;
    int visible = 0;
    for (const auto& rec : state_->map_ops(**o, key))
      if (rec.visible()) {
        only = &rec;
        ++visible;
      }
    if (visible == 1 && only->action == Action::kSet && only->value.kind != ScalarKind::kCounter &&
        only->value == value)
      return {};
  }
  auto r = detail::map_op(*state_, obj, key, Action::kSet, value);
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<void, CrdtError> Transaction::put(const ObjId& obj, std::size_t index,
                                                   const ScalarValue& value) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::list_set(*state_, obj, index, Action::kSet, value);
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<ObjId, CrdtError> Transaction::put_object(const ObjId& obj, std::string_view key,
                                                           ObjType type) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::map_op(*state_, obj, key, make_action(type), ScalarValue::null());
  if (!r) return make_unexpected(r.error());
  return state_->ops_.external(*r);
}

tavrel::Expected<ObjId, CrdtError> Transaction::put_object(const ObjId& obj, std::size_t index,
                                                           ObjType type) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::list_set(*state_, obj, index, make_action(type), ScalarValue::null());
  if (!r) return make_unexpected(r.error());
  return state_->ops_.external(*r);
}

tavrel::Expected<void, CrdtError> Transaction::insert(const ObjId& obj, std::size_t index,
                                                      const ScalarValue& value) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::list_insert(*state_, obj, index, Action::kSet, value);
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<ObjId, CrdtError> Transaction::insert_object(const ObjId& obj, std::size_t index,
                                                              ObjType type) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::list_insert(*state_, obj, index, make_action(type), ScalarValue::null());
  if (!r) return make_unexpected(r.error());
  return state_->ops_.external(*r);
}

tavrel::Expected<void, CrdtError> Transaction::remove(const ObjId& obj, std::string_view key) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto o = target(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  if (visible_ids(state_->map_ops(**o, key)).empty()) return {};
  auto r = detail::map_op(*state_, obj, key, Action::kDelete, ScalarValue::null());
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<void, CrdtError> Transaction::remove(const ObjId& obj, std::size_t index) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto r = detail::list_set(*state_, obj, index, Action::kDelete, ScalarValue::null());
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<void, CrdtError> Transaction::increment(const ObjId& obj, std::string_view key,
                                                         std::int64_t by) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto o = target(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if (!is_map(*o)) return make_unexpected(CrdtError::kNotAMap);
  const auto ops = state_->map_ops(**o, key);
  // The winner must be a counter; like the reference engine, the increment
  // names every visible value as predecessor.
  std::vector<Id> counters;
  const OpRec* winner = nullptr;
  for (const auto& rec : ops)
    if (rec.visible()) {
      counters.push_back(rec.id);
      winner = &rec;
    }
  if (!winner || winner->action != Action::kSet || winner->value.kind != ScalarKind::kCounter)
    return make_unexpected(CrdtError::kBadOp);
  DocOp op;
  op.obj = (*o)->id;
  op.key.assign(key);
  op.action = Action::kIncrement;
  op.value = ScalarValue::integer(by);
  op.pred = std::move(counters);
  auto r = detail::local_op(*state_, std::move(op));
  if (!r) return make_unexpected(r.error());
  return {};
}

tavrel::Expected<void, CrdtError> Transaction::splice_text(const ObjId& obj, std::size_t pos,
                                                           std::size_t del, std::string_view text) {
  if (!state_) return make_unexpected(CrdtError::kNoTransaction);
  auto o = target(*state_, obj);
  if (!o) return make_unexpected(o.error());
  if ((*o)->type != ObjType::kText) return make_unexpected(CrdtError::kNotText);
  if (!valid_utf8(text)) return make_unexpected(CrdtError::kBadUtf8);
  const Id obj_id = (*o)->id;
  // The anchor (the visible element pos - 1) and the `del` visible
  // elements from pos on, walked run by run from the anchor's.
  const ListRuns& runs = (*o)->list;
  Id anchor{};
  ElemPos at{0, 0};
  if (pos > 0) {
    at = OpSet::visible_position(**o, pos - 1);
    if (at.run == OpSet::npos) return make_unexpected(CrdtError::kIndexOutOfRange);
    anchor = elem_id(runs[at.run], at.off);
    ++at.off;
  }
  std::vector<Id> doomed;
  std::vector<std::vector<Id>> doomed_preds;
  OpRec scratch;
  for (; doomed.size() < del && at.run < runs.size(); ++at.run, at.off = 0) {
    const ListRun& run = runs[at.run];
    if (run_visible(run) == 0) continue;
    for (; at.off < run.len && doomed.size() < del; ++at.off) {
      doomed.push_back(elem_id(run, at.off));
      doomed_preds.push_back(visible_ids(elem_ops_view(runs, at, scratch)));
    }
  }
  if (doomed.size() < del) return make_unexpected(CrdtError::kIndexOutOfRange);
  const std::size_t before = state_->txn_ops_.size();
  // As the reference engine does: the insertions first, then the deletions.
  for (auto cp : code_points(text)) {
    DocOp op;
    op.obj = obj_id;
    op.key_is_elem = true;
    op.elem = anchor;
    op.insert = true;
    op.action = Action::kSet;
    op.value = ScalarValue::str(cp);
    auto r = detail::local_op(*state_, std::move(op));
    if (!r) {
      while (state_->txn_ops_.size() > before) {
        state_->undo_op(state_->txn_ops_.back());
        state_->txn_ops_.pop_back();
      }
      return make_unexpected(r.error());
    }
    anchor = *r;
  }
  for (std::size_t k = 0; k < doomed.size(); ++k) {
    DocOp op;
    op.obj = obj_id;
    op.key_is_elem = true;
    op.elem = doomed[k];
    op.action = Action::kDelete;
    op.pred = doomed_preds[k];
    auto r = detail::local_op(*state_, std::move(op));
    if (!r) {
      while (state_->txn_ops_.size() > before) {
        state_->undo_op(state_->txn_ops_.back());
        state_->txn_ops_.pop_back();
      }
      return make_unexpected(r.error());
    }
  }
  return {};
}

std::size_t Transaction::pending_ops() const { return state_ ? state_->txn_ops_.size() : 0; }

void Transaction::rollback() {
  if (!state_) return;
  auto& s = *state_;
  for (auto it = s.txn_ops_.rbegin(); it != s.txn_ops_.rend(); ++it) s.undo_op(*it);
  s.txn_ops_.clear();
  s.txn_open_ = false;
  state_ = nullptr;
}

std::optional<ChangeHash> Transaction::commit(std::int64_t time_ms, std::string_view message) {
  if (!state_) return std::nullopt;
  auto& s = *state_;
  state_ = nullptr;
  s.txn_open_ = false;
  if (s.txn_ops_.empty()) return std::nullopt;
  const std::uint32_t me = s.actor_index_;
  // Other actors: sorted by their bytes, as the reference engine writes them.
  std::vector<std::uint32_t> others;
  auto note = [&](const Id& id) {
    if (id.ctr != 0 && id.actor != me) others.push_back(id.actor);
  };
  for (const auto& op : s.txn_ops_) {
    note(op.obj);
    if (op.key_is_elem) note(op.elem);
    for (const auto& p : op.pred) note(p);
  }
  std::sort(others.begin(), others.end(),
            [&](std::uint32_t a, std::uint32_t b) { return s.ops_.rank(a) < s.ops_.rank(b); });
  others.erase(std::unique(others.begin(), others.end()), others.end());
  auto local = [&](const Id& id) {
    ChangeOpId out{id.ctr, 0};
    if (id.actor != me)
      out.actor = static_cast<std::uint32_t>(std::find(others.begin(), others.end(), id.actor) -
                                             others.begin() + 1);
    return out;
  };
  Change c;
  c.actor = s.actor_;
  for (auto a : others) c.other_actors.push_back(s.ops_.actor(a));
  c.seq = s.history_.actor_changes(me) + 1;
  c.start_op = s.txn_start_op_;
  c.time = time_ms;
  c.message.assign(message);
  // Like the reference engine, a change also depends on its actor's
  // previous change, even when that is no longer a head.
  std::vector<std::uint32_t> deps = s.heads_;
  const auto previous = s.history_.actor_change(me, c.seq - 1);
  if (previous != ChangeHistory::kNone &&
      std::find(deps.begin(), deps.end(), previous) == deps.end())
    deps.push_back(previous);
  for (auto d : deps) c.deps.push_back(s.history_.hash(d));
  std::sort(c.deps.begin(), c.deps.end());
  c.ops.reserve(s.txn_ops_.size());
  // The transaction's ops are not needed after the commit: move them.
  for (auto& op : s.txn_ops_) {
    ChangeOp co;
    if (op.obj.ctr != 0) co.obj = local(op.obj);
    co.key_is_elem = op.key_is_elem;
    co.key = std::move(op.key);
    if (op.key_is_elem && op.elem.ctr != 0) co.elem = local(op.elem);
    co.insert = op.insert;
    co.action = static_cast<std::uint64_t>(op.action);
    co.value = std::move(op.value);
    std::sort(op.pred.begin(), op.pred.end(),
              [&](const Id& a, const Id& b) { return s.ops_.less(a, b); });
    co.pred.reserve(op.pred.size());
    for (const auto& p : op.pred) co.pred.push_back(local(p));
    c.ops.push_back(std::move(co));
  }
  const std::vector<std::uint8_t> bytes = encode_change(c);
  ChangeRecord rec;
  rec.bytes = bytes;
  rec.hash = hash_of_chunk(bytes);
  rec.actor = me;
  rec.seq = c.seq;
  rec.start_op = c.start_op;
  rec.max_op = c.max_op();
  rec.time = c.time;
  rec.message = c.message;
  rec.deps = deps;
  const ChangeHash hash = rec.hash;
  s.txn_ops_.clear();
  s.record_change(rec);
  return hash;
}

}  // namespace crdt
