// Internal to the engine: the change chunk writer over ops given one by one,
// so that a caller rebuilding many changes can hand each op from one reused
// ChangeOp instead of building every change's op list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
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
// `hash`, when given, receives the chunk's hash.
// REQUIRES: every actor index in the ops is within the change's actors.
template <class OpAt, class KeyAt, class ValueAt>
std::vector<std::uint8_t> encode_change_ops(const Change& c, std::size_t count, OpAt&& op_at,
                                            KeyAt&& key_at, ValueAt&& value_at,
                                            ChangeHash* hash = nullptr) {
  std::vector<std::uint8_t> body;
  write_uleb(body, c.deps.size());
  for (const auto& d : c.deps) write_bytes(body, d);
  write_prefixed(body, c.actor);
  write_uleb(body, c.seq);
  write_uleb(body, c.start_op);
  write_sleb(body, c.time);
  write_prefixed(body, as_bytes(c.message));
  write_uleb(body, c.other_actors.size());
  for (const auto& a : c.other_actors) write_prefixed(body, a);

  RleEncoder<std::uint64_t> obj_actor, obj_ctr, key_actor, action, pred_group, pred_actor;
  DeltaEncoder key_ctr, pred_ctr;
  RleEncoder<std::string_view> key_str;
  BooleanEncoder insert;
  ValueEncoder value;
  for (std::size_t i = 0; i < count; ++i) {
    const ChangeOp& op = op_at(i);
    if (op.obj.counter == 0) {
      obj_actor.append_null();
      obj_ctr.append_null();
    } else {
      obj_actor.append_value(op.obj.actor);
      obj_ctr.append_value(op.obj.counter);
    }
    if (op.key_is_elem) {
      if (op.elem.counter == 0) {
        key_actor.append_null();
      } else {
        key_actor.append_value(op.elem.actor);
      }
      key_ctr.append(static_cast<std::int64_t>(op.elem.counter));
      key_str.append_null();
    } else {
      key_actor.append_null();
      key_ctr.append(std::nullopt);
      key_str.append_value(key_at(i));
    }
    insert.append(op.insert);
    action.append_value(op.action);
    value.append(value_at(i));
    pred_group.append_value(op.pred.size());
    for (const auto& p : op.pred) {
      pred_actor.append_value(p.actor);
      pred_ctr.append(static_cast<std::int64_t>(p.counter));
    }
  }
  std::vector<RawColumn> cols;
  cols.push_back({column::kObjActor, obj_actor.finish()});
  cols.push_back({column::kObjCtr, obj_ctr.finish()});
  cols.push_back({column::kKeyActor, key_actor.finish()});
  cols.push_back({column::kKeyCtr, key_ctr.finish()});
  cols.push_back({column::kKeyStr, key_str.finish()});
  cols.push_back({column::kInsert, insert.finish()});
  cols.push_back({column::kAction, action.finish()});
  cols.push_back({column::kValMeta, value.finish_meta()});
  cols.push_back({column::kValRaw, value.finish_raw()});
  cols.push_back({column::kPredGroup, pred_group.finish()});
  cols.push_back({column::kPredActor, pred_actor.finish()});
  cols.push_back({column::kPredCtr, pred_ctr.finish()});
  for (const auto& e : c.extra_columns) cols.push_back({e.spec, e.data});
  std::stable_sort(cols.begin(), cols.end(),
                   [](const RawColumn& a, const RawColumn& b) { return a.spec < b.spec; });
  write_columns(body, std::move(cols), false);
  write_bytes(body, c.extra_bytes);
  return write_chunk(ChunkType::kChange, body, hash);
}

}  // namespace crdt
