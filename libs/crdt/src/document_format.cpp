// Document chunks (type 0): the whole op set and the change metadata in
// columns.
//
//   actors (uleb count, each uleb length + bytes, sorted)
//   heads (uleb count, 32 bytes each, sorted)
//   change column metadata, op column metadata
//   change column data, op column data
//   head indices (one uleb per head: its row in the change columns)
//
// Ops are sorted by object (the root first, then by object id), in a map by
// key then op id, in a list by element order with each element's inserting
// op first. Deletions appear only as successors. Loading rebuilds every
// change from the ops and checks the rebuilt hashes against the heads.
#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>

#include "change_encoding.h"
#include "chunk.h"
#include "chunk_sha256.h"
#include "column_codec.h"
#include "column_layout.h"
#include "document_state.h"
#include "op_limits.h"
#include "value_codec.h"

namespace crdt {

using tavrel::make_unexpected;

namespace {

// Saves of documents whose changes made at least this many ops encode their
// columns on helper threads; below it, starting the threads costs more than
// it saves.
constexpr std::size_t kParallelSaveRows = 8192;

// The ops of one map key or one list element, in the op columns.
struct RowGroup {
  const Object* obj = nullptr;
  const std::string* key = nullptr;  // null for a list element
  Id elem_id;                        // a list element's id and reference
  Id elem_ref;
  std::uint64_t rows = 0;
};

// Runs `tasks` and returns their results in order: the first on the calling
// thread and each other one on a thread of its own when `parallel`, else
// one after the other. A task whose thread cannot be started runs when its
// result is taken; an exception reaches the caller once every task is over.
std::vector<PackedColumns> run_tasks(std::span<const std::function<PackedColumns()>> tasks,
                                     bool parallel) {
  std::vector<PackedColumns> out(tasks.size());
  if (!parallel || tasks.size() < 2) {
    for (std::size_t i = 0; i < tasks.size(); ++i) out[i] = tasks[i]();
    return out;
  }
  std::vector<std::future<PackedColumns>> helpers;
  helpers.reserve(tasks.size() - 1);
  for (std::size_t i = 1; i < tasks.size(); ++i) helpers.push_back(std::async(tasks[i]));
  out[0] = tasks[0]();
  for (std::size_t i = 1; i < tasks.size(); ++i) out[i] = helpers[i - 1].get();
  return out;
}

// The columns of `parts` as one list, in ascending column order.
PackedColumns merge_columns(std::vector<PackedColumns> parts) {
  std::vector<std::pair<ColumnMeta, std::vector<std::uint8_t>>> all;
  for (auto& p : parts)
    for (std::size_t i = 0; i < p.metas.size(); ++i)
      all.emplace_back(p.metas[i], std::move(p.data[i]));
  std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) {
    return (x.first.spec & ~column::kDeflateBit) < (y.first.spec & ~column::kDeflateBit);
  });
  PackedColumns out;
  for (auto& [meta, data] : all) {
    out.metas.push_back(meta);
    out.data.push_back(std::move(data));
  }
  return out;
}

#define CRDT_TRY_ASSIGN(var, expr)                                 \
  auto var##_result = (expr);                                      \
  if (!var##_result) return make_unexpected(var##_result.error()); \
  auto var = std::move(*var##_result)

struct ChangeRow {
  std::uint32_t actor = 0;
  std::uint64_t seq = 0;
  std::uint64_t max_op = 0;
  std::int64_t time = 0;
  std::string message;
  std::vector<std::uint64_t> deps;  // row indices
  std::vector<std::uint8_t> extra;
};

// One decoded op row. Its key and value stay in the inflated columns,
// which the rows refer to: a row holds nothing on the heap, so a document
// of millions of ops decodes without an allocation per op.
struct OpRow {
  Id obj;
  Id elem;
  Id id;
  RawValue value;                // in DocData::raw_values()
  std::uint32_t key = 0;         // a map key: its index in DocData::keys
  std::uint32_t succ_begin = 0;  // the successors: succ_count ids from succ_begin in DocData::succ
  std::uint32_t succ_count = 0;
  bool key_is_elem = false;
  bool insert = false;
  Action action = Action::kSet;
};

// The decoded op rows, in blocks: growing moves no row and touches no more
// memory than the rows decoded so far (a load of a large document spent a
// tenth of its time moving rows to ever larger arrays).
class OpRows {
 public:
  std::size_t size() const { return size_; }
  const OpRow& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  OpRow& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  // A new row at the end, as a default row, filled in place: copying each
  // decoded row into its block took a tenth of a load.
  OpRow& add() {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<OpRow[]>(kBlock));
    return blocks_.back()[size_++ % kBlock];
  }

 private:
  // Small enough for a small document not to cost a mapping of its own.
  static constexpr std::size_t kBlock = 128;
  std::vector<std::unique_ptr<OpRow[]>> blocks_;
  std::size_t size_ = 0;
};

struct DocData {
  std::vector<RawColumn> op_cols;      // inflated; keys and values are read from them
  std::vector<std::string_view> keys;  // the map keys, each run of one key once
  std::vector<ActorId> actors;
  std::vector<ChangeHash> heads;
  std::vector<ChangeRow> changes;
  OpRows ops;
  std::vector<Id> succ;
  // Beside the rows, compact copies of what rebuilding the changes sorts
  // and merges by: each row's op id, and each successor's predecessor row
  // (the rows are large, and those passes visit every one of them).
  std::vector<Id> ids;
  std::vector<std::uint32_t> succ_row;
  bool any_increment = false;
  std::span<const Id> succ_of(const OpRow& row) const {
    return std::span<const Id>(succ).subspan(row.succ_begin, row.succ_count);
  }
  std::string_view key_of(const OpRow& row) const {
    return row.key_is_elem ? std::string_view() : keys[row.key];
  }
  std::span<const std::uint8_t> raw;  // the raw value column, in op_cols
  std::span<const std::uint8_t> raw_values() const { return raw; }
  ScalarValue value_of(const OpRow& row) const { return decode_raw_value(row.value, raw_values()); }
};

// `header_only`: the actors and heads alone (the columns are not read).
tavrel::Expected<DocData, CrdtError> decode_document(std::span<const std::uint8_t> body,
                                                     bool header_only = false) {
  ByteReader r(body);
  DocData d;
  const std::size_t max_ops = max_document_ops(body.size());
  CRDT_TRY_ASSIGN(nactors, r.uleb());
  if (nactors > r.remaining()) return make_unexpected(CrdtError::kTruncated);
  d.actors.resize(static_cast<std::size_t>(nactors));
  for (auto& a : d.actors) {
    CRDT_TRY_ASSIGN(b, r.prefixed_bytes());
    a.assign(b.begin(), b.end());
  }
  CRDT_TRY_ASSIGN(nheads, r.uleb());
  if (nheads > r.remaining() / 32) return make_unexpected(CrdtError::kTruncated);
  d.heads.resize(static_cast<std::size_t>(nheads));
  for (auto& h : d.heads) {
    CRDT_TRY_ASSIGN(b, r.bytes(32));
    std::copy(b.begin(), b.end(), h.begin());
  }
  if (header_only) return d;
  CRDT_TRY_ASSIGN(change_meta, read_column_meta(r));
  CRDT_TRY_ASSIGN(op_meta, read_column_meta(r));
  CRDT_TRY_ASSIGN(change_cols, read_column_data(r, change_meta));
  CRDT_TRY_ASSIGN(op_cols_read, read_column_data(r, op_meta));
  d.op_cols = std::move(op_cols_read);
  const std::vector<RawColumn>& op_cols = d.op_cols;
  d.raw = find_column(op_cols, column::kValRaw);
  // Head indices follow; they are implied by the changes and not needed.
  for (std::size_t i = 0; i < d.heads.size() && !r.done(); ++i) {
    CRDT_TRY_ASSIGN(index, r.uleb());
    (void)index;
  }

  const std::size_t na = d.actors.size();
  {
    RleDecoder<std::uint64_t> actor(find_column(change_cols, column::kChActor));
    DeltaDecoder seq(find_column(change_cols, column::kChSeq));
    DeltaDecoder max_op(find_column(change_cols, column::kChMaxOp));
    DeltaDecoder time(find_column(change_cols, column::kChTime));
    RleDecoder<std::string_view> message(find_column(change_cols, column::kChMessage));
    RleDecoder<std::uint64_t> deps_group(find_column(change_cols, column::kChDepsGroup));
    DeltaDecoder deps_index(find_column(change_cols, column::kChDepsIndex));
    ValueDecoder extra(find_column(change_cols, column::kChExtraMeta),
                       find_column(change_cols, column::kChExtraRaw));
    std::uint64_t total_deps = 0;
    while (!(actor.done() && seq.done() && max_op.done() && time.done() && message.done() &&
             deps_group.done() && extra.done())) {
      if (d.changes.size() >= kMaxChangesPerChunk) return make_unexpected(CrdtError::kTooLarge);
      ChangeRow c;
      CRDT_TRY_ASSIGN(a, actor.next());
      if (!a) return make_unexpected(CrdtError::kBadChange);
      if (*a >= na) return make_unexpected(CrdtError::kBadActorIndex);
      c.actor = static_cast<std::uint32_t>(*a);
      CRDT_TRY_ASSIGN(s, seq.next());
      CRDT_TRY_ASSIGN(m, max_op.next());
      CRDT_TRY_ASSIGN(t, time.next());
      if (!s || !m || *s <= 0 || *m < 0 || static_cast<std::uint64_t>(*m) > kMaxCounter)
        return make_unexpected(CrdtError::kBadChange);
      c.seq = static_cast<std::uint64_t>(*s);
      c.max_op = static_cast<std::uint64_t>(*m);
      c.time = t.value_or(0);
      CRDT_TRY_ASSIGN(msg, message.next());
      if (msg) {
        c.message.assign(*msg);
        if (!valid_utf8(c.message)) return make_unexpected(CrdtError::kBadUtf8);
      }
      CRDT_TRY_ASSIGN(g, deps_group.next());
      const std::uint64_t n = g.value_or(0);
      total_deps += n;
      if (total_deps > max_ops) return make_unexpected(CrdtError::kTooLarge);
      for (std::uint64_t i = 0; i < n; ++i) {
        CRDT_TRY_ASSIGN(di, deps_index.next());
        if (!di || *di < 0 || static_cast<std::uint64_t>(*di) >= d.changes.size())
          return make_unexpected(CrdtError::kBadChange);
        c.deps.push_back(static_cast<std::uint64_t>(*di));
      }
      CRDT_TRY_ASSIGN(x, extra.next());
      if (x.kind == ScalarKind::kBytes) {
        c.extra.assign(x.text.begin(), x.text.end());
      } else if (x.kind != ScalarKind::kNull) {
        return make_unexpected(CrdtError::kBadValue);
      }
      d.changes.push_back(std::move(c));
    }
    if (!deps_index.done() || !extra.raw_done()) return make_unexpected(CrdtError::kBadColumnData);
  }
  {
    RleDecoder<std::uint64_t> obj_actor(find_column(op_cols, column::kObjActor));
    RleDecoder<std::uint64_t> obj_ctr(find_column(op_cols, column::kObjCtr));
    RleDecoder<std::uint64_t> key_actor(find_column(op_cols, column::kKeyActor));
    DeltaDecoder key_ctr(find_column(op_cols, column::kKeyCtr));
    RleDecoder<std::string_view> key_str(find_column(op_cols, column::kKeyStr));
    RleDecoder<std::uint64_t> id_actor(find_column(op_cols, column::kIdActor));
    DeltaDecoder id_ctr(find_column(op_cols, column::kIdCtr));
    BooleanDecoder insert(find_column(op_cols, column::kInsert));
    RleDecoder<std::uint64_t> action(find_column(op_cols, column::kAction));
    ValueDecoder value(find_column(op_cols, column::kValMeta),
                       find_column(op_cols, column::kValRaw));
    RleDecoder<std::uint64_t> succ_group(find_column(op_cols, column::kSuccGroup));
    RleDecoder<std::uint64_t> succ_actor(find_column(op_cols, column::kSuccActor));
    DeltaDecoder succ_ctr(find_column(op_cols, column::kSuccCtr));
    for (const auto& c : op_cols)
      if (c.spec == column::kExpand || c.spec == column::kMarkName)
        return make_unexpected(CrdtError::kUnsupportedAction);
    auto ctr_ok = [](std::int64_t v) {
      return v > 0 && static_cast<std::uint64_t>(v) <= kMaxCounter;
    };
    std::uint64_t total_succ = 0;
    while (!(obj_actor.done() && obj_ctr.done() && key_actor.done() && key_ctr.done() &&
             key_str.done() && id_actor.done() && id_ctr.done() && insert.done() && action.done() &&
             value.done() && succ_group.done())) {
      if (d.ops.size() >= max_ops) return make_unexpected(CrdtError::kTooLarge);
      const auto row_index = static_cast<std::uint32_t>(d.ops.size());
      OpRow& op = d.ops.add();
      CRDT_TRY_ASSIGN(oa, obj_actor.next());
      CRDT_TRY_ASSIGN(oc, obj_ctr.next());
      if (oa.has_value() != oc.has_value()) return make_unexpected(CrdtError::kBadOp);
      if (oa) {
        if (*oa >= na) return make_unexpected(CrdtError::kBadActorIndex);
        if (*oc == 0 || *oc > kMaxCounter) return make_unexpected(CrdtError::kBadOp);
        op.obj = {static_cast<std::uint32_t>(*oc), static_cast<std::uint32_t>(*oa)};
      }
      CRDT_TRY_ASSIGN(ka, key_actor.next());
      CRDT_TRY_ASSIGN(kc, key_ctr.next());
      CRDT_TRY_ASSIGN(ks, key_str.next());
      if (ks) {
        if (ka || kc) return make_unexpected(CrdtError::kBadOp);
        if (d.keys.empty() || d.keys.back() != *ks) {
          if (!valid_utf8(*ks)) return make_unexpected(CrdtError::kBadUtf8);
          d.keys.push_back(*ks);
        }
        op.key = static_cast<std::uint32_t>(d.keys.size() - 1);
      } else if (kc) {
        op.key_is_elem = true;
        if (*kc == 0) {
          if (ka) return make_unexpected(CrdtError::kBadOp);
        } else {
          if (!ka || !ctr_ok(*kc)) return make_unexpected(CrdtError::kBadOp);
          if (*ka >= na) return make_unexpected(CrdtError::kBadActorIndex);
          op.elem = {static_cast<std::uint32_t>(*kc), static_cast<std::uint32_t>(*ka)};
        }
      } else {
        return make_unexpected(CrdtError::kBadOp);
      }
      CRDT_TRY_ASSIGN(ia, id_actor.next());
      CRDT_TRY_ASSIGN(ic, id_ctr.next());
      if (!ia || !ic || !ctr_ok(*ic)) return make_unexpected(CrdtError::kBadOp);
      if (*ia >= na) return make_unexpected(CrdtError::kBadActorIndex);
      op.id = {static_cast<std::uint32_t>(*ic), static_cast<std::uint32_t>(*ia)};
      CRDT_TRY_ASSIGN(ins, insert.next());
      op.insert = ins;
      CRDT_TRY_ASSIGN(act, action.next());
      if (!act) return make_unexpected(CrdtError::kBadOp);
      if (*act > kMaxKnownAction || *act == static_cast<std::uint64_t>(Action::kDelete))
        return make_unexpected(CrdtError::kUnsupportedAction);
      op.action = static_cast<Action>(*act);
      CRDT_TRY_ASSIGN(val, value.next_raw());
      op.value = val;
      CRDT_TRY_ASSIGN(sg, succ_group.next());
      const std::uint64_t n = sg.value_or(0);
      total_succ += n;
      if (total_succ > max_ops) return make_unexpected(CrdtError::kTooLarge);
      op.succ_begin = static_cast<std::uint32_t>(d.succ.size());
      op.succ_count = static_cast<std::uint32_t>(n);
      for (std::uint64_t i = 0; i < n; ++i) {
        CRDT_TRY_ASSIGN(sa, succ_actor.next());
        CRDT_TRY_ASSIGN(sc, succ_ctr.next());
        if (!sa || !sc || !ctr_ok(*sc)) return make_unexpected(CrdtError::kBadOp);
        if (*sa >= na) return make_unexpected(CrdtError::kBadActorIndex);
        d.succ.push_back({static_cast<std::uint32_t>(*sc), static_cast<std::uint32_t>(*sa)});
        d.succ_row.push_back(row_index);
      }
      d.any_increment = d.any_increment || op.action == Action::kIncrement;
      d.ids.push_back(op.id);
    }
    if (!succ_actor.done() || !succ_ctr.done() || !value.raw_done())
      return make_unexpected(CrdtError::kBadColumnData);
  }
  return d;
}

// Sorts `items` by `key(item)`, an unsigned 64-bit integer, keeping the
// order of equal keys: least significant digit first, 11 bits a pass,
// skipping the passes in which every key has the same digit (most of them:
// counters are small and actor indices few). Linear where a comparison sort
// of the op ids was the largest cost of a load.
template <class T, class Key>
void radix_sort(std::vector<T>& items, Key key) {
  constexpr unsigned kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<T> out(items.size());
  std::vector<std::size_t> count(kBuckets);
  for (unsigned shift = 0; shift < 64; shift += kBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const T& item : items) ++count[(key(item) >> shift) & (kBuckets - 1)];
    if (std::find(count.begin(), count.end(), items.size()) != count.end()) continue;
    std::size_t at = 0;
    for (auto& c : count) at += std::exchange(c, at);
    for (const T& item : items) out[count[(key(item) >> shift) & (kBuckets - 1)]++] = item;
    items.swap(out);
  }
}

// An op id as one integer in (actor, counter) order (counters have at most
// 32 bits, actor indices fewer), and in (counter, actor) order.
std::uint64_t actor_major(const Id& id) { return std::uint64_t{id.actor} << 32 | id.ctr; }
std::uint64_t counter_major(const Id& id) { return std::uint64_t{id.ctr} << 32 | id.actor; }

// The ops of a decoded document chunk by author, as its changes hold them:
// for each actor its ops in counter order, each a stored row or a deletion
// (which a document holds only as a successor), with its predecessors.
// Sorted arrays of integer keys rather than hash maps: every op id is
// visited once per sort.
struct OpsByActor {
  struct Pair {
    Id succ;
    Id pred_id;
    std::uint32_t pred;  // the predecessor's row
  };
  struct Slot {
    std::uint64_t ctr = 0;
    const OpRow* row = nullptr;  // null for a deletion
    const OpRow* of = nullptr;   // a deleted row (deletions)
    std::size_t pred_begin = 0, pred_end = 0;
  };
  // (successor, predecessor) pairs in (actor, counter) order of the
  // successor, predecessors in op id order.
  std::vector<Pair> pairs;
  std::vector<std::vector<Slot>> slots;  // per actor
};

tavrel::Expected<OpsByActor, CrdtError> ops_by_actor(const DocData& d) {
  const std::size_t na = d.actors.size();
  OpsByActor out;
  // Each actor's counters, among the rows' ids and the successors, usually
  // fill most of their range (a document of one author or two): then each
  // op goes straight to its place in a table over that range, else the
  // rows are sorted.
  std::vector<std::uint32_t> lo(na, std::numeric_limits<std::uint32_t>::max()), hi(na, 0);
  const auto extend = [&](const Id& id) {
    lo[id.actor] = std::min(lo[id.actor], id.ctr);
    hi[id.actor] = std::max(hi[id.actor], id.ctr);
  };
  for (const Id& id : d.ids) extend(id);
  for (const Id& id : d.succ) extend(id);
  std::size_t range = 0;
  for (std::size_t a = 0; a < na; ++a)
    if (hi[a] >= lo[a]) range += std::size_t{hi[a]} - lo[a] + 1;
  const bool direct = range <= 2 * (d.ids.size() + d.succ.size());
  // Rows in (actor, counter) order.
  struct RowKey {
    std::uint64_t id;  // actor major
    std::uint32_t row;
  };
  std::vector<RowKey> rows;
  std::future<void> rows_sorted;
  if (!direct) {
    rows.resize(d.ids.size());
    // Sorted on another thread while the pairs are sorted here.
    rows_sorted = std::async(std::launch::async | std::launch::deferred, [&rows, &d] {
      for (std::uint32_t i = 0; i < rows.size(); ++i) rows[i] = {actor_major(d.ids[i]), i};
      radix_sort(rows, [](const RowKey& k) { return k.id; });
    });
  }
  struct PairKey {
    std::uint64_t succ;  // actor major
    std::uint64_t pred;  // counter major: op id order
    std::uint32_t row;
  };
  std::vector<PairKey> pair_keys(d.succ.size());
  for (std::size_t j = 0; j < pair_keys.size(); ++j) {
    const std::uint32_t row = d.succ_row[j];
    pair_keys[j] = {actor_major(d.succ[j]), counter_major(d.ids[row]), row};
  }
  // By successor; the few successors with several predecessors (a delete
  // or an overwrite of concurrent values) then order those by op id.
  radix_sort(pair_keys, [](const PairKey& k) { return k.succ; });
  for (std::size_t i = 0; i < pair_keys.size();) {
    std::size_t j = i + 1;
    while (j < pair_keys.size() && pair_keys[j].succ == pair_keys[i].succ) ++j;
    if (j - i > 1)
      std::sort(pair_keys.begin() + static_cast<std::ptrdiff_t>(i),
                pair_keys.begin() + static_cast<std::ptrdiff_t>(j),
                [](const PairKey& x, const PairKey& y) { return x.pred < y.pred; });
    i = j;
  }
  auto from_actor_major = [](std::uint64_t k) {
    return Id{static_cast<std::uint32_t>(k & 0xffffffffu), static_cast<std::uint32_t>(k >> 32)};
  };
  auto& pairs = out.pairs;
  pairs.resize(pair_keys.size());
  for (std::size_t i = 0; i < pairs.size(); ++i)
    pairs[i] = {from_actor_major(pair_keys[i].succ), d.ids[pair_keys[i].row], pair_keys[i].row};
  pair_keys = {};
  if (direct) {
    auto& slots = out.slots;
    slots.resize(na);
    for (std::size_t a = 0; a < na; ++a)
      if (hi[a] >= lo[a]) slots[a].resize(std::size_t{hi[a]} - lo[a] + 1);
    for (std::uint32_t i = 0; i < d.ids.size(); ++i) {
      const Id& id = d.ids[i];
      OpsByActor::Slot& slot = slots[id.actor][id.ctr - lo[id.actor]];
      if (slot.row) return make_unexpected(CrdtError::kBadOp);
      slot.ctr = id.ctr;
      slot.row = &d.ops[i];
    }
    // A successor that is no row is a deletion, of its first predecessor.
    for (std::size_t i = 0; i < pairs.size();) {
      std::size_t j = i + 1;
      while (j < pairs.size() && pairs[j].succ == pairs[i].succ) ++j;
      const Id& id = pairs[i].succ;
      OpsByActor::Slot& slot = slots[id.actor][id.ctr - lo[id.actor]];
      if (!slot.row) {
        slot.ctr = id.ctr;
        slot.of = &d.ops[pairs[i].pred];
      }
      slot.pred_begin = i;
      slot.pred_end = j;
      i = j;
    }
    // The counters of other actors' ops leave holes.
    for (auto& mine : slots)
      mine.erase(std::remove_if(mine.begin(), mine.end(),
                                [](const OpsByActor::Slot& slot) { return slot.ctr == 0; }),
                 mine.end());
    return out;
  }
  rows_sorted.get();
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].id == rows[i - 1].id) return make_unexpected(CrdtError::kBadOp);
  auto& slots = out.slots;
  slots.resize(na);
  std::vector<std::size_t> per_actor(na, 0);
  for (const RowKey& k : rows) ++per_actor[k.id >> 32];
  for (const auto& p : pairs)
    if (p.succ.actor < na) ++per_actor[p.succ.actor];
  for (std::size_t a = 0; a < na; ++a) slots[a].reserve(per_actor[a]);
  std::size_t ri = 0, pi = 0;
  while (ri < rows.size() || pi < pairs.size()) {
    const bool take_row =
        ri < rows.size() && (pi == pairs.size() || actor_major(pairs[pi].succ) >= rows[ri].id);
    OpsByActor::Slot slot;
    Id id;
    if (take_row) {
      id = from_actor_major(rows[ri].id);
      slot.row = &d.ops[rows[ri++].row];
    } else {
      id = pairs[pi].succ;
      slot.of = &d.ops[pairs[pi].pred];
    }
    slot.ctr = id.ctr;
    slot.pred_begin = pi;
    while (pi < pairs.size() && pairs[pi].succ == id) ++pi;
    slot.pred_end = pi;
    slots[id.actor].push_back(slot);
  }
  return out;
}

// Where each change's ops are among its author's slots.
struct ChangeSpan {
  std::size_t begin = 0, end = 0;
  std::uint64_t start_op = 0;
};

// The changes' spans, checked: each actor's seqs count up from 1, each
// change's ops are consecutive counters up to its max op, every op belongs
// to a change, and a change comes after its dependencies.
tavrel::Expected<std::vector<ChangeSpan>, CrdtError> change_spans(const DocData& d,
                                                                  const OpsByActor& by_actor) {
  const std::size_t na = d.actors.size();
  std::vector<std::size_t> cursor(na, 0);
  std::vector<std::uint64_t> seq_of(na, 0);
  std::vector<ChangeSpan> out(d.changes.size());
  for (std::size_t ci = 0; ci < d.changes.size(); ++ci) {
    const ChangeRow& row = d.changes[ci];
    const std::uint32_t a = row.actor;
    if (row.seq != seq_of[a] + 1) return make_unexpected(CrdtError::kBadChange);
    seq_of[a] = row.seq;
    const auto& mine = by_actor.slots[a];
    std::size_t begin = cursor[a], end = begin;
    while (end < mine.size() && mine[end].ctr <= row.max_op) ++end;
    cursor[a] = end;
    if (end > begin && mine[end - 1].ctr - mine[begin].ctr != end - begin - 1)
      return make_unexpected(CrdtError::kBadChange);
    for (auto dep : row.deps)
      if (dep >= ci) return make_unexpected(CrdtError::kBadChange);
    out[ci] = {begin, end, end > begin ? mine[begin].ctr : row.max_op + 1};
  }
  for (std::size_t a = 0; a < na; ++a)
    if (cursor[a] != by_actor.slots[a].size()) return make_unexpected(CrdtError::kBadChange);
  return out;
}

// Builds the changes of a decoded document in change terms, one at a time,
// in buffers reused from one change to the next. Reads only `d` and
// `by_actor`: builders on several threads share them.
class ChangeBuilder {
 public:
  ChangeBuilder(const DocData& d, const OpsByActor& by_actor)
      : d_(d), by_actor_(by_actor), used_(d.actors.size()), local_(d.actors.size()) {}

  // The fields of change `ci` but its dependencies (c.deps is left as it
  // is) and ops, with its other actors; sets the actor indices the ops are
  // built with.
  void fields(std::size_t ci, const ChangeSpan& span, Change& c) {
    const ChangeRow& row = d_.changes[ci];
    const std::uint32_t a = row.actor;
    c.actor = d_.actors[a];
    c.seq = row.seq;
    c.start_op = span.start_op;
    c.time = row.time;
    c.message = row.message;
    c.extra_bytes = row.extra;
    // Other actors, in byte order (the document's actor order).
    std::fill(used_.begin(), used_.end(), false);
    auto note = [&](const Id& id) {
      if (id.ctr != 0) used_[id.actor] = true;
    };
    const auto& mine = by_actor_.slots[a];
    for (std::size_t k = span.begin; k < span.end; ++k) {
      // The rows are visited in change order, far apart in memory: ask for
      // those a few ops ahead (this change's or the next one's) early.
      if (k + kPrefetchAhead < mine.size()) {
        const OpsByActor::Slot& ahead = mine[k + kPrefetchAhead];
        const char* p = reinterpret_cast<const char*>(ahead.row ? ahead.row : ahead.of);
        for (std::size_t line = 0; line < sizeof(OpRow); line += 64) __builtin_prefetch(p + line);
      }
      const OpsByActor::Slot& slot = mine[k];
      const OpRow* op = slot.row ? slot.row : slot.of;
      note(op->obj);
      if (op->key_is_elem) note(slot.row || !op->insert ? op->elem : op->id);
      for (std::size_t p = slot.pred_begin; p < slot.pred_end; ++p)
        note(by_actor_.pairs[p].pred_id);
    }
    c.other_actors.clear();
    std::uint32_t next = 1;
    for (std::uint32_t i = 0; i < used_.size(); ++i)
      if (used_[i] && i != a) {
        local_[i] = next++;
        c.other_actors.push_back(d_.actors[i]);
      }
    local_[a] = 0;
  }

  // Op `slot` of the change fields() was last called for; with its key and
  // value when `full` (otherwise those are read with key() and value()).
  void op(const OpsByActor::Slot& slot, ChangeOp& co, bool full) const {
    co.obj = {};
    co.elem = {};
    co.insert = false;
    co.pred.clear();
    if (const OpRow* op = slot.row) {
      if (op->obj.ctr) co.obj = conv(op->obj);
      co.key_is_elem = op->key_is_elem;
      if (full) co.key = d_.key_of(*op);
      if (op->key_is_elem && op->elem.ctr) co.elem = conv(op->elem);
      co.insert = op->insert;
      co.action = static_cast<std::uint64_t>(op->action);
      if (full) co.value = d_.value_of(*op);
    } else {
      const OpRow* of = slot.of;
      if (of->obj.ctr) co.obj = conv(of->obj);
      co.key_is_elem = of->key_is_elem;
      if (full) co.key = d_.key_of(*of);
      if (of->key_is_elem) co.elem = conv(of->insert ? of->id : of->elem);
      co.action = static_cast<std::uint64_t>(Action::kDelete);
      if (full) co.value = ScalarValue::null();
    }
    co.pred.reserve(slot.pred_end - slot.pred_begin);
    for (std::size_t p = slot.pred_begin; p < slot.pred_end; ++p)
      co.pred.push_back(conv(by_actor_.pairs[p].pred_id));
  }
  std::string_view key(const OpsByActor::Slot& slot) const {
    return d_.key_of(*(slot.row ? slot.row : slot.of));
  }
  // Valid until the next call.
  const ScalarValue& value(const OpsByActor::Slot& slot) {
    if (!slot.row) return null_;
    value_ = d_.value_of(*slot.row);
    return value_;
  }

  // The body of change `ci`'s chunk, its dependencies written as zeros
  // (they are filled in once their hashes are known); valid until the
  // next call on this thread.
  const std::vector<std::uint8_t>& body(std::size_t ci, const ChangeSpan& span) {
    fields(ci, span, change_);
    change_.deps.assign(d_.changes[ci].deps.size(), ChangeHash{});
    const auto& mine = by_actor_.slots[d_.changes[ci].actor];
    return encode_change_body(
        change_, span.end - span.begin,
        [&](std::size_t i) -> const ChangeOp& {
          op(mine[span.begin + i], scratch_, false);
          return scratch_;
        },
        [&](std::size_t i) { return key(mine[span.begin + i]); },
        [&](std::size_t i) -> const ScalarValue& { return value(mine[span.begin + i]); });
  }

 private:
  static constexpr std::size_t kPrefetchAhead = 8;
  ChangeOpId conv(const Id& id) const { return ChangeOpId{id.ctr, local_[id.actor]}; }

  const DocData& d_;
  const OpsByActor& by_actor_;
  std::vector<bool> used_;
  std::vector<std::uint32_t> local_;
  Change change_;
  ChangeOp scratch_;
  ScalarValue value_;
  const ScalarValue null_;
};

// The heads must be the rebuilt changes that nothing depends on.
tavrel::Expected<void, CrdtError> check_heads(const DocData& d,
                                              std::span<const ChangeHash> hashes) {
  std::vector<bool> depended(d.changes.size(), false);
  for (const auto& row : d.changes)
    for (auto dep : row.deps) depended[dep] = true;
  std::vector<ChangeHash> heads;
  for (std::size_t i = 0; i < hashes.size(); ++i)
    if (!depended[i]) heads.push_back(hashes[i]);
  std::sort(heads.begin(), heads.end());
  auto stored = d.heads;
  std::sort(stored.begin(), stored.end());
  if (heads != stored) return make_unexpected(CrdtError::kHashMismatch);
  return {};
}

// Rebuilds every change of a decoded document chunk with its op list, its
// bytes and its hash.
tavrel::Expected<std::vector<ParsedChange>, CrdtError> rebuild_changes(const DocData& d) {
  CRDT_TRY_ASSIGN(by_actor, ops_by_actor(d));
  CRDT_TRY_ASSIGN(spans, change_spans(d, by_actor));
  ChangeBuilder builder(d, by_actor);
  std::vector<ParsedChange> out;
  out.reserve(d.changes.size());
  std::vector<ChangeHash> hashes;
  hashes.reserve(d.changes.size());
  for (std::size_t ci = 0; ci < d.changes.size(); ++ci) {
    const ChangeSpan& span = spans[ci];
    ParsedChange pc;
    Change& c = pc.change;
    builder.fields(ci, span, c);
    for (auto dep : d.changes[ci].deps) c.deps.push_back(out[dep].hash);
    std::sort(c.deps.begin(), c.deps.end());
    const auto& mine = by_actor.slots[d.changes[ci].actor];
    c.ops.resize(span.end - span.begin);
    for (std::size_t k = span.begin; k < span.end; ++k)
      builder.op(mine[k], c.ops[k - span.begin], true);
    pc.bytes = encode_change_ops(
        c, c.ops.size(), [&](std::size_t i) -> const ChangeOp& { return c.ops[i]; },
        [&](std::size_t i) { return std::string_view(c.ops[i].key); },
        [&](std::size_t i) -> const ScalarValue& { return c.ops[i].value; }, &pc.hash);
    hashes.push_back(pc.hash);
    out.push_back(std::move(pc));
  }
  if (auto checked = check_heads(d, hashes); !checked) return make_unexpected(checked.error());
  return out;
}

// The change chunks of a decoded document chunk, rebuilt for its history:
// the chunks lie in `arenas` (one per range of changes, in change order),
// change i's `size[i]` bytes at `at[i]` in arena `arena[i]`.
struct RebuiltChunks {
  std::vector<ByteArena> arenas;
  std::vector<std::uint32_t> arena;
  std::vector<ByteArena::Position> at;
  std::vector<std::uint32_t> size;
  std::vector<std::uint64_t> start_op;
  std::vector<ChangeHash> hashes;
};

// Documents with at least this many ops rebuild their changes on helper
// threads, each a range of changes; below it, starting the threads costs
// more than it saves. At most kRebuildThreads ranges.
constexpr std::size_t kParallelRebuildOps = 8192;
constexpr std::size_t kRebuildThreads = 4;

// The chunk header of a change chunk whose body is `body_size` bytes:
// magic, checksum (zeros, filled in with the hash), type and length.
std::size_t change_chunk_head(std::size_t body_size, std::uint8_t (&head)[20]) {
  std::size_t n = 0;
  for (auto b : kChunkMagic) head[n++] = b;
  for (int i = 0; i < 4; ++i) head[n++] = 0;
  head[n++] = static_cast<std::uint8_t>(ChunkType::kChange);
  for (std::uint64_t v = body_size;; v >>= 7) {
    head[n++] = static_cast<std::uint8_t>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0));
    if (v < 0x80) break;
  }
  return n;
}

// Rebuilds every change's chunk and hash. The chunks are written side by
// side on helper threads, each a range of changes into an arena of its
// own, their dependencies left as zeros; then, on this thread and in
// history order (a change's hash covers its dependencies' hashes), each
// chunk gets its dependencies' hashes and its checksum, and is hashed.
// The bytes are those rebuild_changes() gives, however many threads ran.
tavrel::Expected<RebuiltChunks, CrdtError> rebuild_chunks(const DocData& d) {
  CRDT_TRY_ASSIGN(by_actor, ops_by_actor(d));
  CRDT_TRY_ASSIGN(spans, change_spans(d, by_actor));
  const std::size_t n = d.changes.size();
  RebuiltChunks out;
  out.arena.resize(n);
  out.at.resize(n);
  out.size.resize(n);
  out.start_op.resize(n);
  for (std::size_t ci = 0; ci < n; ++ci) out.start_op[ci] = spans[ci].start_op;
  // Ranges of about as many ops each (deletions included).
  std::size_t total_ops = 0;
  for (const ChangeSpan& s : spans) total_ops += s.end - s.begin;
  const std::size_t ranges = total_ops < kParallelRebuildOps ? 1 : kRebuildThreads;
  std::vector<std::size_t> bounds{0};
  for (std::size_t ci = 0, range_ops = 0; ci + 1 < n && bounds.size() < ranges; ++ci) {
    range_ops += spans[ci].end - spans[ci].begin;
    if (range_ops * ranges >= total_ops * bounds.size()) bounds.push_back(ci + 1);
  }
  bounds.push_back(n);
  out.arenas.resize(bounds.size() - 1);
  const auto write_range = [&](std::size_t r) {
    ChangeBuilder builder(d, by_actor);
    ByteArena& arena = out.arenas[r];
    for (std::size_t ci = bounds[r]; ci < bounds[r + 1]; ++ci) {
      const auto& body = builder.body(ci, spans[ci]);
      std::uint8_t head[20];
      const std::size_t head_size = change_chunk_head(body.size(), head);
      out.arena[ci] = static_cast<std::uint32_t>(r);
      out.at[ci] = arena.append({head, head_size}, body);
      out.size[ci] = static_cast<std::uint32_t>(head_size + body.size());
    }
    trim_change_encoders();
  };
  {
    std::vector<std::future<void>> helpers;
    helpers.reserve(out.arenas.size());
    for (std::size_t r = 1; r < out.arenas.size(); ++r)
      helpers.push_back(std::async(std::launch::async | std::launch::deferred, write_range, r));
    // Every helper is waited for before the first exception, if any, goes
    // on: they refer to this frame.
    std::exception_ptr failed;
    try {
      write_range(0);
    } catch (...) {
      failed = std::current_exception();
    }
    for (auto& h : helpers) {
      try {
        h.get();
      } catch (...) {
        if (!failed) failed = std::current_exception();
      }
    }
    if (failed) std::rethrow_exception(failed);
  }
  out.hashes.resize(n);
  std::vector<ChangeHash> deps;
  for (std::size_t ci = 0; ci < n; ++ci) {
    const auto chunk = out.arenas[out.arena[ci]].view(out.at[ci], out.size[ci]);
    // The header: magic and checksum (8 bytes), type, then the length.
    std::size_t head_size = 9;
    while (chunk[head_size] & 0x80) ++head_size;
    ++head_size;
    const auto& dep_rows = d.changes[ci].deps;
    deps.clear();
    for (auto dep : dep_rows) deps.push_back(out.hashes[dep]);
    std::sort(deps.begin(), deps.end());
    // The body starts with the dependencies' count and their hashes.
    std::size_t at = head_size;
    while (chunk[at] & 0x80) ++at;
    ++at;
    for (const auto& h : deps) {
      std::copy(h.begin(), h.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at));
      at += h.size();
    }
    const ChangeHash hash = chunk_sha256(chunk.subspan(8, head_size - 8), chunk.subspan(head_size));
    std::copy(hash.begin(), hash.begin() + 4, chunk.begin() + 4);
    out.hashes[ci] = hash;
  }
  if (auto checked = check_heads(d, out.hashes); !checked) return make_unexpected(checked.error());
  return out;
}

}  // namespace

tavrel::Expected<std::vector<ParsedChange>, CrdtError> DocumentState::document_changes(
    std::span<const std::uint8_t> body) const {
  // A document whose heads are all held brings nothing new (its changes are
  // those heads and their ancestors): its columns are not even decoded, as
  // when a peer sends the whole document a second time on first contact.
  // Nothing of it is applied, so a body that would not decode changes
  // nothing either (its checksum was checked with the chunk).
  CRDT_TRY_ASSIGN(header, decode_document(body, true));
  if (!header.heads.empty() &&
      std::all_of(header.heads.begin(), header.heads.end(),
                  [&](const ChangeHash& h) { return history_.contains(h); })) {
    return std::vector<ParsedChange>{};
  }
  CRDT_TRY_ASSIGN(d, decode_document(body));
  return rebuild_changes(d);
}

tavrel::Expected<void, CrdtError> DocumentState::load_document(std::span<const std::uint8_t> body) {
  CRDT_TRY_ASSIGN(d, decode_document(body));
  std::vector<std::uint32_t> amap;
  for (const auto& a : d.actors) amap.push_back(ops_.actor_index(a));
  auto map_id = [&](const Id& id) { return id.ctr == 0 ? Id{} : Id{id.ctr, amap[id.actor]}; };
  // The op set is built on another thread while the changes are rebuilt
  // and hashed from this one: both only read `d`. The other way round (the
  // op set built here) left the process's resident set some 20 MiB larger
  // after a long history's load, its heap in use the same.
  const auto build_ops = [&]() -> tavrel::Expected<void, CrdtError> {
    // Increments, by id, for the counter values.
    std::unordered_map<Id, std::int64_t, IdHash> incs;
    for (std::size_t r = 0; d.any_increment && r < d.ops.size(); ++r)
      if (const OpRow& op = d.ops[r]; op.action == Action::kIncrement) {
        const ScalarValue by = d.value_of(op);
        if (by.kind != ScalarKind::kInt) return make_unexpected(CrdtError::kBadOp);
        incs.emplace(op.id, by.i);
      }
    KeyOps* last_vec = nullptr;
    std::size_t last_obj = 0;
    std::string_view last_key;
    std::size_t current = 0;  // index of the current object
    Id current_id{};
    bool have_current = true;
    // The list element whose rows are being read, in object `pending_obj`.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    Element pending;
    std::size_t pending_obj = kNone;
    const auto flush = [&] {
      if (pending_obj == kNone) return;
      ListRuns& runs = ops_.object_at(pending_obj).list;
      insert_element(runs, ElemPos{runs.size(), 0}, std::move(pending));
      pending = Element{};
      pending_obj = kNone;
    };
    for (std::size_t r = 0; r < d.ops.size(); ++r) {
      const OpRow& row = d.ops[r];
      const Id obj = map_id(row.obj);
      if (!have_current || !(obj == current_id)) {
        const auto index = ops_.object_index(obj);
        if (!index) return make_unexpected(CrdtError::kBadOp);
        current = *index;
        current_id = obj;
        have_current = true;
      }
      // A text's character (a set of one code point, live or deleted once,
      // with no other op on it) goes into its run as it is read.
      if (row.insert && row.key_is_elem && row.action == Action::kSet && row.succ_count <= 1 &&
          ops_.object_at(current).type != ObjType::kMap &&
          ops_.object_at(current).type != ObjType::kTable &&
          !(r + 1 < d.ops.size() && !d.ops[r + 1].insert && d.ops[r + 1].obj == row.obj &&
            d.ops[r + 1].key_is_elem)) {
        const auto text = raw_string(row.value, d.raw_values());
        const Id succ = row.succ_count ? map_id(d.succ_of(row)[0]) : Id{};
        if (text && (row.succ_count == 0 || incs.empty() || !incs.count(d.succ_of(row)[0]))) {
          flush();
          if (append_compact(ops_.object_at(current).list, map_id(row.id), map_id(row.elem), *text,
                             row.succ_count ? &succ : nullptr))
            continue;
        }
      }
      OpRec rec;
      rec.id = map_id(row.id);
      rec.action = row.action;
      rec.value = d.value_of(row);
      const auto succ = d.succ_of(row);
      rec.succ.reserve(succ.size());
      for (const auto& s : succ) {
        rec.succ.push_back(map_id(s));
        auto it = incs.empty() ? incs.end() : incs.find(s);
        if (it != incs.end())
          rec.increments = static_cast<std::int64_t>(static_cast<std::uint64_t>(rec.increments) +
                                                     static_cast<std::uint64_t>(it->second));
        else
          ++rec.hidden_by;
      }
      Object& o = ops_.object_at(current);
      if (o.type == ObjType::kMap || o.type == ObjType::kTable) {
        if (row.key_is_elem || row.insert) return make_unexpected(CrdtError::kBadOp);
        // Rows of one key are consecutive: reuse the last key's entry.
        const std::string_view key = d.key_of(row);
        if (!last_vec || last_obj != current || last_key != key) {
          // A document lists a map's keys in order: each new key goes at the
          // end, found there without a search (a key out of order is looked
          // up as usual).
          last_vec = &o.map.insert(ops_.intern_key(key))->ops;
          last_obj = current;
          last_key = key;
          // Room for every row of the key at once.
          std::size_t n = 1;
          while (r + n < d.ops.size() && d.ops[r + n].obj == row.obj && !d.ops[r + n].key_is_elem &&
                 d.key_of(d.ops[r + n]) == key)
            ++n;
          last_vec->ops.reserve(last_vec->ops.size() + n);
        }
        last_vec->ops.push_back(std::move(rec));
      } else {
        if (!row.key_is_elem) return make_unexpected(CrdtError::kBadOp);
        // An element goes into the runs once its last row is read: the rows
        // of one element are consecutive.
        if (row.insert) {
          flush();
          pending.id = rec.id;
          pending.ref = map_id(row.elem);
          pending.ops.push_back(std::move(rec));
          pending_obj = current;
        } else {
          if (pending_obj != current) {
            flush();
            if (o.list.empty() ||
                !(elem_id(o.list.back(), o.list.back().len - 1) == map_id(row.elem)))
              return make_unexpected(CrdtError::kBadOp);
            pending = take_last(o.list);
            pending_obj = current;
          }
          if (!(pending.id == map_id(row.elem))) return make_unexpected(CrdtError::kBadOp);
          pending.ops.push_back(std::move(rec));
        }
      }
      switch (row.action) {
        case Action::kMakeMap:
        case Action::kMakeList:
        case Action::kMakeText:
        case Action::kMakeTable: {
          const Id id = map_id(row.id);
          if (ops_.object(id)) return make_unexpected(CrdtError::kBadOp);
          const ObjType t = row.action == Action::kMakeMap    ? ObjType::kMap
                            : row.action == Action::kMakeList ? ObjType::kList
                            : row.action == Action::kMakeText ? ObjType::kText
                                                              : ObjType::kTable;
          ops_.add_object(t, id);
          last_vec = nullptr;  // the object table may have moved
          break;
        }
        default:
          break;
      }
    }
    flush();
    for (std::size_t i = 0; i < ops_.object_count(); ++i) {
      Object& o = ops_.object_at(i);
      for (auto& [k, key_ops] : o.map) key_ops.advance();
      o.map.shrink_to_fit();
      o.list.shrink_to_fit();
    }
    return {};
  };
  auto ops_built = std::async(std::launch::async | std::launch::deferred, build_ops);
  auto chunks = rebuild_chunks(d);
  const auto built = ops_built.get();
  if (!chunks || !built) {
    // A document refused leaves this state empty, as it was.
    ops_ = OpSet();
    actor_index_ = ops_.actor_index(actor_);
    return make_unexpected(!chunks ? chunks.error() : built.error());
  }
  // The history takes the rebuilt chunks' pages as they are.
  std::size_t dep_count = 0;
  for (const auto& row : d.changes) dep_count += row.deps.size();
  history_.reserve(d.changes.size(), dep_count);
  std::vector<ByteArena::Position> base;
  for (auto& arena : chunks->arenas) base.push_back(history_.adopt_chunks(std::move(arena)));
  std::vector<std::uint32_t> deps;
  for (std::size_t i = 0; i < d.changes.size(); ++i) {
    const ChangeRow& row = d.changes[i];
    ChangeRecord rec;
    rec.hash = chunks->hashes[i];
    rec.actor = amap[row.actor];
    rec.seq = row.seq;
    rec.start_op = chunks->start_op[i];
    rec.max_op = row.max_op;
    rec.time = row.time;
    rec.message = row.message;
    deps.assign(row.deps.begin(), row.deps.end());
    rec.deps = deps;
    rec.extra_bytes = row.extra;
    record_placed_change(rec, base[chunks->arena[i]] + chunks->at[i], chunks->size[i]);
  }
  return {};
}

template <class History>
std::vector<std::uint8_t> encode_document(const OpSet& ops, const History& history,
                                          std::span<const std::uint32_t> head_indices) {
  // Actors of the document: the authors of its changes, in byte order.
  std::vector<bool> used(ops.actor_count(), false);
  for (std::size_t i = 0; i < history.size(); ++i) used[history.actor(i)] = true;
  std::vector<std::uint32_t> sorted;
  for (std::uint32_t i = 0; i < used.size(); ++i)
    if (used[i]) sorted.push_back(i);
  std::sort(sorted.begin(), sorted.end(),
            [&](std::uint32_t x, std::uint32_t y) { return ops.rank(x) < ops.rank(y); });
  std::vector<std::uint32_t> doc_index(ops.actor_count(), 0);
  for (std::uint32_t i = 0; i < sorted.size(); ++i) doc_index[sorted[i]] = i;

  std::vector<std::uint8_t> body;
  write_uleb(body, sorted.size());
  for (auto a : sorted) write_prefixed(body, ops.actor(a));
  // The heads in hash order; their rows in the change columns close the
  // chunk in that order.
  std::vector<std::uint32_t> sorted_heads(head_indices.begin(), head_indices.end());
  std::sort(sorted_heads.begin(), sorted_heads.end(),
            [&](std::uint32_t x, std::uint32_t y) { return history.hash(x) < history.hash(y); });
  write_uleb(body, sorted_heads.size());
  for (auto h : sorted_heads) write_bytes(body, history.hash(h));

  // The op rows in document order: the ops of one map key or one list
  // element form a group, which shares its object (and its key, in a map).
  std::vector<const Object*> objs;
  for (std::size_t i = 0; i < ops.object_count(); ++i)
    if (const Object& o = ops.object_at(i); o.alive) objs.push_back(&o);
  // Usually in that order already (objects are added as they are made).
  const auto by_id = [&](const Object* x, const Object* y) { return ops.less(x->id, y->id); };
  if (!std::is_sorted(objs.begin(), objs.end(), by_id)) std::sort(objs.begin(), objs.end(), by_id);
  // Every task walks the groups itself, in that order, rather than reading
  // them from lists made first: a long history holds millions of rows, and
  // listing them cost more than the walks, done side by side.
  const auto for_each_group = [&objs](auto&& visit) {
    for (const Object* o : objs) {
      if (o->type == ObjType::kMap || o->type == ObjType::kTable) {
        for (const auto& [k, key_ops] : o->map)
          visit(RowGroup{o, k, {}, {}, key_ops.ops.size()}, std::span<const OpRec>(key_ops.ops));
      } else {
        OpRec scratch;
        for (std::size_t r = 0; r < o->list.size(); ++r) {
          const ListRun& run = o->list[r];
          for_each_elem_ops(o->list, r, scratch, [&](std::uint32_t k, std::span<const OpRec> recs) {
            visit(RowGroup{o, nullptr, elem_id(run, k), elem_ref(run, k), recs.size()}, recs);
          });
        }
      }
    }
  };
  // At least as many ops as rows were made (deletions make none).
  std::uint64_t ops_made = 0;
  for (std::size_t i = 0; i < history.size(); ++i)
    ops_made += history.max_op(i) + 1 - history.start_op(i);

  // Each task encodes and deflates a few columns; they read the document
  // and write only their own encoders.
  const auto change_columns = [&] {
    RleEncoder<std::uint64_t> actor, deps_group;
    DeltaEncoder seq, max_op, time, deps_index;
    RleEncoder<std::string_view> message;
    ValueEncoder extra;
    std::vector<std::uint32_t> deps;
    for (std::size_t i = 0; i < history.size(); ++i) {
      actor.append_value(doc_index[history.actor(i)]);
      seq.append(static_cast<std::int64_t>(history.seq(i)));
      max_op.append(static_cast<std::int64_t>(history.max_op(i)));
      time.append(history.time(i));
      const std::string_view text = history.message(i);
      if (text.empty())
        message.append_null();
      else
        message.append_value(text);
      // Dependencies in the order of their hashes, as in the change.
      std::span<const std::uint32_t> sorted_deps = history.deps(i);
      if (sorted_deps.size() > 1) {
        deps.assign(sorted_deps.begin(), sorted_deps.end());
        std::sort(deps.begin(), deps.end(), [&](std::uint32_t x, std::uint32_t y) {
          return history.hash(x) < history.hash(y);
        });
        sorted_deps = deps;
      }
      deps_group.append_value(sorted_deps.size());
      for (auto d : sorted_deps) deps_index.append(d);
      // Empty extra bytes are written as an empty byte value, as the
      // reference engine does.
      const auto extra_bytes = history.extra_bytes(i);
      extra.append(ScalarValue::bytes(
          std::string_view(reinterpret_cast<const char*>(extra_bytes.data()), extra_bytes.size())));
    }
    std::vector<RawColumn> cols;
    cols.push_back({column::kChActor, actor.finish()});
    cols.push_back({column::kChSeq, seq.finish()});
    cols.push_back({column::kChMaxOp, max_op.finish()});
    cols.push_back({column::kChTime, time.finish()});
    cols.push_back({column::kChMessage, message.finish()});
    cols.push_back({column::kChDepsGroup, deps_group.finish()});
    cols.push_back({column::kChDepsIndex, deps_index.finish()});
    cols.push_back({column::kChExtraMeta, extra.finish_meta()});
    cols.push_back({column::kChExtraRaw, extra.finish_raw()});
    return pack_columns(std::move(cols), true);
  };
  // Object, key and insert columns: a group's rows share their object, and
  // a map key's rows their key too, so these take a run at a time.
  const auto place_columns = [&] {
    RleEncoder<std::uint64_t> obj_actor, obj_ctr, key_actor;
    DeltaEncoder key_ctr;
    RleEncoder<std::string_view> key_str;
    BooleanEncoder insert;
    for_each_group([&](const RowGroup& g, std::span<const OpRec>) {
      const Object& o = *g.obj;
      if (o.id.ctr == 0) {
        obj_actor.append_nulls(g.rows);
        obj_ctr.append_nulls(g.rows);
      } else {
        obj_actor.append_values(doc_index[o.id.actor], g.rows);
        obj_ctr.append_values(o.id.ctr, g.rows);
      }
      if (g.key) {
        key_actor.append_nulls(g.rows);
        key_ctr.append_nulls(g.rows);
        key_str.append_values(*g.key, g.rows);
        insert.append_run(false, g.rows);
        return;
      }
      key_str.append_nulls(g.rows);
      insert.append_run(true, 1);
      insert.append_run(false, g.rows - 1);
      for (std::size_t i = 0; i < g.rows; ++i) {
        const Id& elem = i == 0 ? g.elem_ref : g.elem_id;
        if (elem.ctr == 0)
          key_actor.append_null();
        else
          key_actor.append_value(doc_index[elem.actor]);
        key_ctr.append_value(static_cast<std::int64_t>(elem.ctr));
      }
    });
    std::vector<RawColumn> cols;
    cols.push_back({column::kObjActor, obj_actor.finish()});
    cols.push_back({column::kObjCtr, obj_ctr.finish()});
    cols.push_back({column::kKeyActor, key_actor.finish()});
    cols.push_back({column::kKeyCtr, key_ctr.finish()});
    cols.push_back({column::kKeyStr, key_str.finish()});
    cols.push_back({column::kInsert, insert.finish()});
    return pack_columns(std::move(cols), true);
  };
  const auto id_columns = [&] {
    RleEncoder<std::uint64_t> id_actor, action;
    DeltaEncoder id_ctr;
    for_each_group([&](const RowGroup&, std::span<const OpRec> recs) {
      for (const OpRec& rec : recs) {
        id_actor.append_value(doc_index[rec.id.actor]);
        id_ctr.append_value(static_cast<std::int64_t>(rec.id.ctr));
        action.append_value(static_cast<std::uint64_t>(rec.action));
      }
    });
    std::vector<RawColumn> cols;
    cols.push_back({column::kIdActor, id_actor.finish()});
    cols.push_back({column::kIdCtr, id_ctr.finish()});
    cols.push_back({column::kAction, action.finish()});
    return pack_columns(std::move(cols), true);
  };
  const auto value_columns = [&] {
    ValueEncoder value;
    for_each_group([&](const RowGroup&, std::span<const OpRec> recs) {
      for (const OpRec& rec : recs) value.append(rec.value);
    });
    std::vector<RawColumn> cols;
    cols.push_back({column::kValMeta, value.finish_meta()});
    cols.push_back({column::kValRaw, value.finish_raw()});
    return pack_columns(std::move(cols), true);
  };
  const auto succ_columns = [&] {
    RleEncoder<std::uint64_t> succ_group, succ_actor;
    DeltaEncoder succ_ctr;
    std::vector<Id> succ;
    for_each_group([&](const RowGroup&, std::span<const OpRec> recs) {
      for (const OpRec& rec : recs) {
        succ_group.append_value(rec.succ.size());
        std::span<const Id> sorted_succ(rec.succ.begin(), rec.succ.size());
        if (sorted_succ.size() > 1) {
          succ.assign(rec.succ.begin(), rec.succ.end());
          std::sort(succ.begin(), succ.end(),
                    [&](const Id& x, const Id& y) { return ops.less(x, y); });
          sorted_succ = succ;
        }
        for (const auto& s : sorted_succ) {
          succ_actor.append_value(doc_index[s.actor]);
          succ_ctr.append_value(static_cast<std::int64_t>(s.ctr));
        }
      }
    });
    std::vector<RawColumn> cols;
    cols.push_back({column::kSuccGroup, succ_group.finish()});
    cols.push_back({column::kSuccActor, succ_actor.finish()});
    cols.push_back({column::kSuccCtr, succ_ctr.finish()});
    return pack_columns(std::move(cols), true);
  };
  const std::function<PackedColumns()> tasks[] = {value_columns, id_columns, succ_columns,
                                                  place_columns, change_columns};
  std::vector<PackedColumns> parts = run_tasks(tasks, ops_made >= kParallelSaveRows);
  const PackedColumns pc = std::move(parts.back());
  parts.pop_back();
  const PackedColumns po = merge_columns(std::move(parts));
  write_column_meta(body, pc);
  write_column_meta(body, po);
  write_column_data(body, pc);
  write_column_data(body, po);
  for (auto h : sorted_heads) write_uleb(body, h);
  return write_chunk(ChunkType::kDocument, body);
}

template std::vector<std::uint8_t> encode_document(const OpSet&, const ChangeHistory&,
                                                   std::span<const std::uint32_t>);
template std::vector<std::uint8_t> encode_document(const OpSet&, const SavedHistory&,
                                                   std::span<const std::uint32_t>);

std::vector<std::uint8_t> DocumentState::save_document() const {
  return encode_document(ops_, history_, heads_);
}

}  // namespace crdt
