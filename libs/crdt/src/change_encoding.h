// Internal to the engine: the change chunk writer over ops given one by one,
// so that a caller rebuilding many changes can hand each op from one reused
// ChangeOp instead of building every change's op list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "chunk.h"
#include "column_codec.h"
#include "column_layout.h"
#include "crdt/change.h"
#include "leb128.h"
#include "value_codec.h"

namespace crdt {

// The canonical change chunk (type 1) of `c` with `count` ops, op i being
// `op_at(i)` (a reference valid until the next call) with its map key
// `key_at(i)`, which must stay valid until the chunk is written (the key
// column keeps views), and its value `value_at(i)`; `c.ops` is not read,
// nor are op.key and op.value (a caller rebuilding ops hands keys and values
// from where they are instead of copying them).
// REQUIRES: every actor index in the ops is within the change's actors.
namespace detail {

// The encoders of one change's op columns and the buffers of its body, kept
// per thread and reused: a load rebuilds every change of a document, and
// fresh encoders cost a dozen allocations a change.
struct ChangeColumnEncoders {
  RleEncoder<std::uint64_t> obj_actor, obj_ctr, key_actor, action, pred_group, pred_actor;
  DeltaEncoder key_ctr, pred_ctr;
  RleEncoder<std::string_view> key_str;
  BooleanEncoder insert;
  ValueEncoder value;
  std::vector<std::uint8_t> data;  // the columns' data, back to back
  std::vector<std::uint8_t> body;
  struct Column {
    std::uint32_t spec;
    std::size_t offset;  // into data; ignored when `extra` is set
    std::size_t length;
    const std::vector<std::uint8_t>* extra;  // a kept unknown column
  };
  std::vector<Column> columns;
  // Set while a change is being encoded: still set at the start of the
  // next one, the last was left half done (an allocation threw) and the
  // encoders are started afresh.
  bool busy = false;
};

// Buffers are kept for changes up to this size (most are far smaller).
inline constexpr std::size_t kKeptEncoderBytes = std::size_t{1} << 20;

inline ChangeColumnEncoders& change_column_encoders() {
  thread_local ChangeColumnEncoders e;
  return e;
}

}  // namespace detail

// The body of that chunk, in this thread's buffer: valid until the next
// call on the thread.
template <class OpAt, class KeyAt, class ValueAt>
const std::vector<std::uint8_t>& encode_change_body(const Change& c, std::size_t count,
                                                    OpAt&& op_at, KeyAt&& key_at,
                                                    ValueAt&& value_at) {
  detail::ChangeColumnEncoders& e = detail::change_column_encoders();
  if (e.busy) e = detail::ChangeColumnEncoders{};
  e.busy = true;
  std::vector<std::uint8_t>& body = e.body;
  body.clear();
  write_uleb(body, c.deps.size());
  for (const auto& d : c.deps) write_bytes(body, d);
  write_prefixed(body, c.actor);
  write_uleb(body, c.seq);
  write_uleb(body, c.start_op);
  write_sleb(body, c.time);
  write_prefixed(body, as_bytes(c.message));
  write_uleb(body, c.other_actors.size());
  for (const auto& a : c.other_actors) write_prefixed(body, a);

  for (std::size_t i = 0; i < count; ++i) {
    const ChangeOp& op = op_at(i);
    if (op.obj.counter == 0) {
      e.obj_actor.append_null();
      e.obj_ctr.append_null();
    } else {
      e.obj_actor.append_value(op.obj.actor);
      e.obj_ctr.append_value(op.obj.counter);
    }
    if (op.key_is_elem) {
      if (op.elem.counter == 0) {
        e.key_actor.append_null();
      } else {
        e.key_actor.append_value(op.elem.actor);
      }
      e.key_ctr.append(static_cast<std::int64_t>(op.elem.counter));
      e.key_str.append_null();
    } else {
      e.key_actor.append_null();
      e.key_ctr.append(std::nullopt);
      e.key_str.append_value(key_at(i));
    }
    e.insert.append(op.insert);
    e.action.append_value(op.action);
    e.value.append(value_at(i));
    e.pred_group.append_value(op.pred.size());
    for (const auto& p : op.pred) {
      e.pred_actor.append_value(p.actor);
      e.pred_ctr.append(static_cast<std::int64_t>(p.counter));
    }
  }
  e.data.clear();
  e.columns.clear();
  auto add = [&](std::uint32_t spec, std::size_t length) {
    e.columns.push_back({spec, e.data.size() - length, length, nullptr});
  };
  // In ascending spec order, as the format wants them.
  add(column::kObjActor, e.obj_actor.finish_to(e.data));
  add(column::kObjCtr, e.obj_ctr.finish_to(e.data));
  add(column::kKeyActor, e.key_actor.finish_to(e.data));
  add(column::kKeyCtr, e.key_ctr.finish_to(e.data));
  add(column::kKeyStr, e.key_str.finish_to(e.data));
  add(column::kInsert, e.insert.finish_to(e.data));
  add(column::kAction, e.action.finish_to(e.data));
  add(column::kValMeta, e.value.finish_meta_to(e.data));
  add(column::kValRaw, e.value.finish_raw_to(e.data));
  add(column::kPredGroup, e.pred_group.finish_to(e.data));
  add(column::kPredActor, e.pred_actor.finish_to(e.data));
  add(column::kPredCtr, e.pred_ctr.finish_to(e.data));
  if (!c.extra_columns.empty()) {
    // Kept unknown columns go in by spec, after a known column of the same
    // spec.
    for (const auto& x : c.extra_columns) e.columns.push_back({x.spec, 0, x.data.size(), &x.data});
    std::stable_sort(e.columns.begin(), e.columns.end(),
                     [](const auto& a, const auto& b) { return a.spec < b.spec; });
  }
  // Empty columns are left out.
  std::size_t written = 0;
  for (const auto& col : e.columns) written += col.length != 0;
  write_uleb(body, written);
  for (const auto& col : e.columns) {
    if (col.length == 0) continue;
    write_uleb(body, col.spec);
    write_uleb(body, col.length);
  }
  for (const auto& col : e.columns) {
    if (col.length == 0) continue;
    const std::uint8_t* from = col.extra ? col.extra->data() : e.data.data() + col.offset;
    body.insert(body.end(), from, from + col.length);
  }
  write_bytes(body, c.extra_bytes);
  e.busy = false;
  return body;
}

// Drops this thread's buffers after a large change, so that they do not
// keep its size.
inline void trim_change_encoders() {
  detail::ChangeColumnEncoders& e = detail::change_column_encoders();
  if (e.body.size() > detail::kKeptEncoderBytes) e = detail::ChangeColumnEncoders{};
}

// The chunk itself; `hash`, when given, receives its hash.
template <class OpAt, class KeyAt, class ValueAt>
std::vector<std::uint8_t> encode_change_ops(const Change& c, std::size_t count, OpAt&& op_at,
                                            KeyAt&& key_at, ValueAt&& value_at,
                                            ChangeHash* hash = nullptr) {
  auto chunk =
      write_chunk(ChunkType::kChange,
                  encode_change_body(c, count, std::forward<OpAt>(op_at),
                                     std::forward<KeyAt>(key_at), std::forward<ValueAt>(value_at)),
                  hash);
  trim_change_encoders();
  return chunk;
}

}  // namespace crdt
