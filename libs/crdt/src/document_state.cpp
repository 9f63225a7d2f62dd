/*
 * Applies parsed changes to a document's op set and history, and takes them back again if a batch
 * fails. Bytes enter through load_chunks, which hands parsed changes to apply_parsed; that orders
 * them by dependency and runs apply_change on those that are ready. apply_change turns a change's
 * own actor numbers into document ids, feeds its ops to apply_op and records the change last.
 * undo_op reverses apply_op and relies on being called newest op first. A superseded record stays
 * in place: its successors hide it or, for increments, add to its counter, and value_of and
 * map_ops read the outcome.
 */
#include "document_state.h"

#include <algorithm>

#include "chunk.h"
#include "leb128.h"
#include "op_limits.h"

namespace crdt {

using tavrel::make_unexpected;

namespace {

bool is_make(Action a) {
  return a == Action::kMakeMap || a == Action::kMakeList || a == Action::kMakeText ||
         a == Action::kMakeTable;
}

ObjType made_type(Action a) {
  switch (a) {
    case Action::kMakeList:
      return ObjType::kList;
    case Action::kMakeText:
      return ObjType::kText;
    case Action::kMakeTable:
      return ObjType::kTable;
    default:
      return ObjType::kMap;
  }
}

// An increment leaves the record visible and adds to its sum; other successors count in hidden_by,
// so after two concurrent deletes one can be undone and the record stays hidden. The sum is done
// unsigned so that overflow wraps instead of being undefined.
void add_succ(OpRec& rec, const DocOp& op) {
  rec.succ.push_back(op.id);
  if (op.action == Action::kIncrement)
    rec.increments = static_cast<std::int64_t>(static_cast<std::uint64_t>(rec.increments) +
                                               static_cast<std::uint64_t>(op.value.i));
  else
    ++rec.hidden_by;
}

void remove_succ(OpRec& rec, const DocOp& op) {
  // If the id was not among the successors, the totals were not changed for it either, so they
  // must be left alone.
  if (!rec.succ.erase(op.id)) return;
  if (op.action == Action::kIncrement)
    rec.increments = static_cast<std::int64_t>(static_cast<std::uint64_t>(rec.increments) -
                                               static_cast<std::uint64_t>(op.value.i));
  else
    --rec.hidden_by;
}

OpRec make_rec(const DocOp& op) {
  OpRec rec;
  rec.id = op.id;
  rec.action = op.action;
  rec.value = op.value;
  return rec;
}

// Searches from the newest record back and gives null when the id is absent; callers skip such a
// predecessor without an error.
OpRec* find_rec(std::vector<OpRec>& v, const Id& id) {
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

}  // namespace

// The lead byte alone sets the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4.
// substr clips a sequence cut off at the end of the text. The pieces are views, so the text must
// outlive them.
std::vector<std::string_view> code_points(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Each refusal comes before the first edit to a key's or element's records, because apply_change
// lists an op for undo only once it has succeeded.
tavrel::Expected<void, CrdtError> DocumentState::apply_op(const DocOp& op) {
  if (is_make(op.action) && ops_.object_index(op.id)) return make_unexpected(CrdtError::kBadOp);
  // add_succ adds value.i to the counter sum without looking at the kind, so the kind must be
  // settled here.
  if (op.action == Action::kIncrement && op.value.kind != ScalarKind::kInt)
    return make_unexpected(CrdtError::kBadOp);
  if (op.action == Action::kDelete && op.insert) return make_unexpected(CrdtError::kBadOp);
  Object* o = ops_.object(op.obj);
  if (!o) return make_unexpected(CrdtError::kUnknownObject);
  if (o->type == ObjType::kMap || o->type == ObjType::kTable) {
    if (op.key_is_elem || op.insert) return make_unexpected(CrdtError::kBadOp);
    auto it = o->map.find(op.key);
    // The entry is made even for a delete, which keeps one path for all actions; a delete that
    // finds no records removes it again below.
    if (it == o->map.end()) it = o->map.insert(ops_.intern_key(op.key));
    KeyOps& key_ops = it->ops;
    auto& vec = key_ops.ops;
    for (const auto& p : op.pred)
      if (OpRec* r = find_rec(vec, p)) add_succ(*r, op);
    if (op.action != Action::kDelete) {
      // Records stay in ascending id order. With ids 3, 5, 9 in place, a concurrent 7 steps back
      // past 9 and lands at index 2; an id above them all takes no step.
      auto pos = vec.end();
      while (pos != vec.begin() && ops_.less(op.id, (pos - 1)->id)) --pos;
      const auto index = static_cast<std::size_t>(pos - vec.begin());
      vec.insert(pos, make_rec(op));
      // Readers start at live, so a record placed before it would be passed over. Pulling live
      // back to the new index lets advance() judge that record too.
      if (index < key_ops.live) key_ops.live = index;
    } else if (vec.empty()) {
      o->map.erase(it);
      return {};
    }
    key_ops.advance();
  } else {
    if (!op.key_is_elem) return make_unexpected(CrdtError::kBadOp);
    if (op.insert) {
      const ElemPos pos = ops_.insert_position(*o, op.elem, op.id);
      if (pos.run == OpSet::npos) return make_unexpected(CrdtError::kBadOp);
      Element e;
      e.id = op.id;
      e.ref = op.elem;
      e.ops.push_back(make_rec(op));
      // The hint keeps the run of the latest edit for the next position lookup.
      o->hint = insert_element(o->list, pos, std::move(e)).run;
    } else {
      ElemPos pos = ops_.find_element(*o, op.elem);
      if (pos.run == OpSet::npos) return make_unexpected(CrdtError::kBadOp);
      // vec refers into the expanded element, so compact_run has to wait until the last edit made
      // through it.
      auto& vec = expand_element(o->list, pos).ops;
      for (const auto& p : op.pred)
        if (OpRec* r = find_rec(vec, p)) add_succ(*r, op);
      if (op.action != Action::kDelete) {
        // The walk stops at index 1 because slot 0 belongs to the op that inserted the element;
        // later ops on it are ordered among themselves behind that one.
        auto at = vec.end();
        while (at != vec.begin() + 1 && ops_.less(op.id, (at - 1)->id)) --at;
        vec.insert(at, make_rec(op));
      }
      compact_run(o->list, pos.run);
      o->hint = pos.run;
    }
  }
  // The object is added last, once its op has found a place, so a refused make op leaves no object
  // behind.
  if (is_make(op.action)) ops_.add_object(made_type(op.action), op.id);
  return {};
}

// Works only in reverse order of application: erasing an inserted element drops all its records,
// so later ops on it must be gone already. It reports no errors and passes over what it cannot
// find.
void DocumentState::undo_op(const DocOp& op) {
  if (is_make(op.action)) ops_.remove_object(op.id);
  Object* o = ops_.object(op.obj);
  if (!o) return;
  if (o->type == ObjType::kMap || o->type == ObjType::kTable) {
    auto it = o->map.find(op.key);
    if (it == o->map.end()) return;
    auto& vec = it->ops.ops;
    // A delete has no record of its own; its id lives only in the successor lists of its
    // predecessors, which the loop below clears.
    if (op.action != Action::kDelete) {
      for (auto r = vec.begin(); r != vec.end(); ++r)
        if (r->id == op.id) {
          vec.erase(r);
          break;
        }
    }
    for (const auto& p : op.pred)
      if (OpRec* r = find_rec(vec, p)) remove_succ(*r, op);
    if (vec.empty()) {
      o->map.erase(it);
    } else {
      it->ops.live = 0;  // undone successors may show older ops again
      it->ops.advance();
    }
  } else if (op.insert) {
    const ElemPos pos = ops_.find_element(*o, op.id);
    if (pos.run != OpSet::npos) erase_element(o->list, pos);
    // Erasing may remove or shift the run the hint named, so lookups start from the first run
    // again.
    o->hint = 0;
  } else {
    ElemPos pos = ops_.find_element(*o, op.elem);
    if (pos.run == OpSet::npos) return;
    auto& vec = expand_element(o->list, pos).ops;
    if (op.action != Action::kDelete) {
      for (auto r = vec.begin(); r != vec.end(); ++r)
        if (r->id == op.id) {
          vec.erase(r);
          break;
        }
    }
    for (const auto& p : op.pred)
      if (OpRec* r = find_rec(vec, p)) remove_succ(*r, op);
    compact_run(o->list, pos.run);
    o->hint = 0;
  }
}

void DocumentState::record_change(const ChangeRecord& rec) {
  note_change(rec);
  history_.append(rec);
}

void DocumentState::record_placed_change(const ChangeRecord& rec, ByteArena::Position chunk,
                                         std::uint32_t size) {
  note_change(rec);
  history_.append_placed(rec, chunk, size);
}

// Must run before the append, since the history's size is then the index the change is about to
// get. Its dependencies stop being heads and it becomes one: with heads 3 and 4 and five changes
// recorded, a change depending on 3 leaves heads 4 and 5.
void DocumentState::note_change(const ChangeRecord& rec) {
  snapshot_.reset();
  const auto index = static_cast<std::uint32_t>(history_.size());
  for (auto d : rec.deps) {
    auto it = std::find(heads_.begin(), heads_.end(), d);
    if (it != heads_.end()) heads_.erase(it);
  }
  heads_.push_back(index);
  max_op_ = std::max(max_op_, rec.max_op);
}

// Sorting by hash makes the result independent of the order in which the changes were applied.
std::vector<ChangeHash> DocumentState::sorted_heads() const {
  std::vector<ChangeHash> out;
  out.reserve(heads_.size());
  for (auto h : heads_) out.push_back(history_.hash(h));
  std::sort(out.begin(), out.end());
  return out;
}

// On failure, done holds the ops already applied and the caller must undo them; history and heads
// are touched only by the final record_change.
tavrel::Expected<void, CrdtError> DocumentState::apply_change(const ParsedChange& pc,
                                                              std::vector<DocOp>& done) {
  const Change& c = pc.change;
  // Checked for the whole change before any op is applied, which also keeps the later cast to
  // Action within the known values.
  for (const auto& a : c.ops)
    if (a.action > kMaxKnownAction) return make_unexpected(CrdtError::kUnsupportedAction);
  std::vector<std::uint32_t> actor_map;
  // Slot 0 is the author and the other actors follow, so actor number 2 in the change means
  // other_actors[1].
  actor_map.push_back(ops_.actor_index(c.actor));
  for (const auto& a : c.other_actors) actor_map.push_back(ops_.actor_index(a));
  const std::uint32_t author = actor_map[0];
  // Sequence numbers have no gaps: an author with three recorded changes can only add number 4.
  if (c.seq != history_.actor_changes(author) + 1) return make_unexpected(CrdtError::kBadChange);
  // Counter 0 is kept for ids that name no op, so ops cannot start there. The second test catches
  // a sum that wraps around.
  if (c.start_op == 0 || c.start_op + c.ops.size() < c.start_op)
    return make_unexpected(CrdtError::kBadChange);
  // Parsed changes hold counters of 32 bits at most (parse_change refuses
  // others), and ids hold them in 32 bits.
  if (c.start_op + c.ops.size() > kMaxCounter + 1) return make_unexpected(CrdtError::kTooLarge);
  // conv narrows these counters to 32 bits; a larger one would be cut down and could name a
  // different op.
  for (const auto& co : c.ops) {
    bool big = co.obj.counter > kMaxCounter || co.elem.counter > kMaxCounter;
    for (const auto& p : co.pred) big = big || p.counter > kMaxCounter;
    if (big) return make_unexpected(CrdtError::kTooLarge);
  }
  auto conv = [&](const ChangeOpId& id) {
    return Id{static_cast<std::uint32_t>(id.counter), actor_map[id.actor]};
  };
  for (std::size_t i = 0; i < c.ops.size(); ++i) {
    const ChangeOp& co = c.ops[i];
    DocOp op;
    op.id = Id{static_cast<std::uint32_t>(c.start_op + i), author};
    // A zero counter maps to the default id without going through the actor table.
    op.obj = co.obj.counter == 0 ? Id{} : conv(co.obj);
    op.key_is_elem = co.key_is_elem;
    op.key = co.key;
    op.elem = co.elem.counter == 0 ? Id{} : conv(co.elem);
    op.insert = co.insert;
    op.action = static_cast<Action>(co.action);
    op.value = co.value;
    op.pred.reserve(co.pred.size());
    for (const auto& p : co.pred) op.pred.push_back(conv(p));
    auto r = apply_op(op);
    if (!r)
      return make_unexpected(r.error() == CrdtError::kUnknownObject ? CrdtError::kBadOp
                                                                    : r.error());
    done.push_back(std::move(op));
  }
  std::vector<std::uint32_t> deps;
  deps.reserve(c.deps.size());
  for (const auto& d : c.deps) {
    const auto index = history_.find(d);
    // Only a change whose dependencies are all applied gets here.
    if (index == ChangeHistory::kNone) return make_unexpected(CrdtError::kMissingDependencies);
    deps.push_back(index);
  }
  ChangeRecord rec;
  rec.hash = pc.hash;
  rec.actor = author;
  rec.seq = c.seq;
  rec.start_op = c.start_op;
  // Ops take consecutive counters: start 10 with three ops gives 10 to 12. A change without ops
  // gives 9, and cannot underflow because start_op is at least 1.
  rec.max_op = c.start_op + c.ops.size() - 1;
  rec.time = c.time;
  rec.message = c.message;
  rec.deps = deps;
  rec.extra_bytes = c.extra_bytes;
  rec.bytes = pc.bytes;
  record_change(rec);
  return {};
}

// A batch goes in breadth first over its dependency graph: the candidates
// are the queued changes, then the batch in its order (each change once,
// none already applied); those whose dependencies are all applied are
// ready, in candidate order; the first ready one is applied, and the
// candidates it leaves with no missing dependency become ready after the
// others, in candidate order. What never becomes ready stays queued, in
// candidate order. This fixes the history order of concurrent changes
// (and hence the change lists and saves) to the one the peers' engines
// give the same batch.
tavrel::Expected<void, CrdtError> DocumentState::apply_parsed(std::vector<ParsedChange> changes) {
  // cand points into old_queue and changes, so neither vector may grow or shrink until the
  // leftovers have been moved out at the end.
  std::vector<ParsedChange> old_queue = std::move(queue_);
  queue_.clear();
  std::vector<ParsedChange*> cand;
  std::unordered_map<ChangeHash, std::size_t, HashHasher> index;
  cand.reserve(old_queue.size() + changes.size());
  index.reserve(old_queue.size() + changes.size());
  auto add = [&](ParsedChange& pc) {
    // The first copy of a hash wins, and queued changes are added before the batch.
    if (history_.contains(pc.hash) || !index.emplace(pc.hash, cand.size()).second) return;
    cand.push_back(&pc);
  };
  for (auto& pc : old_queue) add(pc);
  for (auto& pc : changes) add(pc);

  // Per candidate: how many of its dependencies are not applied yet, and
  // which candidates wait on it (in candidate order).
  std::vector<std::size_t> pending(cand.size(), 0);
  std::vector<std::vector<std::size_t>> waiters(cand.size());
  std::vector<std::size_t> ready;
  for (std::size_t i = 0; i < cand.size(); ++i) {
    // A dependency found neither in the history nor among the candidates raises the count with
    // nobody to lower it, so the change stays queued. One listed twice counts twice and also waits
    // twice, so the count still reaches zero.
    for (const auto& d : cand[i]->change.deps) {
      if (history_.contains(d)) continue;
      ++pending[i];
      auto it = index.find(d);
      if (it != index.end()) waiters[it->second].push_back(i);
    }
    if (pending[i] == 0) ready.push_back(i);
  }

  // Undo information for all or nothing.
  const auto history_before = history_.size();
  const auto heads_before = heads_;
  const auto max_op_before = max_op_;
  std::vector<std::vector<DocOp>> applied;
  // Undoes changes and their ops newest first, as undo_op needs. old_queue is still whole here,
  // because candidates are moved out only after the last apply has succeeded; the new batch is
  // dropped.
  auto rollback = [&]() {
    for (auto it = applied.rbegin(); it != applied.rend(); ++it)
      for (auto op = it->rbegin(); op != it->rend(); ++op) undo_op(*op);
    history_.truncate(history_before);
    heads_ = heads_before;
    max_op_ = max_op_before;
    queue_ = std::move(old_queue);
  };

  std::vector<bool> done(cand.size(), false);
  // ready grows inside the loop, hence the index instead of an iterator. If A and B are ready and
  // C waits on A, the order becomes A, B, C.
  for (std::size_t next = 0; next < ready.size(); ++next) {
    const std::size_t i = ready[next];
    std::vector<DocOp> ops;
    auto r = apply_change(*cand[i], ops);
    if (!r) {
      // The failed change never reached applied, so its partial ops are undone here, before the
      // older changes.
      for (auto op = ops.rbegin(); op != ops.rend(); ++op) undo_op(*op);
      rollback();
      return make_unexpected(r.error());
    }
    applied.push_back(std::move(ops));
    done[i] = true;
    for (std::size_t w : waiters[i])
      if (--pending[w] == 0) ready.push_back(w);
  }
  for (std::size_t i = 0; i < cand.size(); ++i)
    if (!done[i]) queue_.push_back(std::move(*cand[i]));
  return {};
}

// Changes are collected from all chunks first and applied as one batch, so their order in the data
// does not matter. Empty data still runs apply_parsed, which then only looks at the queue again.
tavrel::Expected<void, CrdtError> DocumentState::load_chunks(std::span<const std::uint8_t> data) {
  std::vector<ParsedChange> changes;
  std::size_t pos = 0;
  bool first = true;
  while (pos < data.size()) {
    auto rest = data.subspan(pos);
    ByteReader r(rest);
    auto chunk = read_chunk(r);
    if (!chunk) return make_unexpected(chunk.error());
    if (chunk->type == ChunkType::kDocument) {
      // Loading a document chunk directly needs an empty state, with nothing queued either;
      // otherwise its changes are extracted and merged like others.
      if (first && history_.empty() && queue_.empty()) {
        auto loaded = load_document(chunk->body);
        if (!loaded) return make_unexpected(loaded.error());
        pos += r.position();
        first = false;
        continue;
      }
      auto doc_changes = document_changes(chunk->body);
      if (!doc_changes) return make_unexpected(doc_changes.error());
      for (auto& c : *doc_changes) changes.push_back(std::move(c));
      pos += r.position();
    } else {
      std::size_t consumed = 0;
      // Parses again from the start of the chunk, so it is consumed, not the reader's position,
      // that tells how far to move.
      auto pc = parse_change_prefix(rest, consumed);
      if (!pc) return make_unexpected(pc.error());
      changes.push_back(std::move(*pc));
      pos += consumed;
    }
    first = false;
  }
  return apply_parsed(std::move(changes));
}

// A counter is its set value plus the sum of its increments: set to 10, then +3 and -1, reads 12.
// Increment records carry no value of their own and give nullopt.
std::optional<Value> DocumentState::value_of(const OpRec& rec) const {
  Value v;
  v.id = ops_.external(rec.id);
  switch (rec.action) {
    case Action::kMakeMap:
    case Action::kMakeList:
    case Action::kMakeText:
    case Action::kMakeTable:
      v.is_object = true;
      v.obj_type = made_type(rec.action);
      return v;
    case Action::kSet:
      v.scalar = rec.value;
      if (v.scalar.kind == ScalarKind::kCounter)
        v.scalar.i = static_cast<std::int64_t>(static_cast<std::uint64_t>(v.scalar.i) +
                                               static_cast<std::uint64_t>(rec.increments));
      return v;
    default:
      return std::nullopt;
  }
}

// Skips the records before live and gives an empty span for an absent key. The span points into
// the key's own storage, so an edit to that key can invalidate it.
std::span<const OpRec> DocumentState::map_ops(const Object& o, std::string_view key) const {
  auto it = o.map.find(key);
  if (it == o.map.end()) return {};
  return std::span<const OpRec>(it->ops.ops).subspan(it->ops.live);
}

}  // namespace crdt
