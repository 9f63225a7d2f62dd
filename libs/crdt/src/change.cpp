#include "crdt/change.h"

#include <algorithm>

#include "change_encoding.h"
#include "chunk.h"
#include "column_codec.h"
#include "column_layout.h"
#include "op_limits.h"
#include "value_codec.h"

namespace crdt {

using tavrel::make_unexpected;

namespace {

bool known_change_column(std::uint32_t spec) {
  switch (spec) {
    case column::kObjActor:
    case column::kObjCtr:
    case column::kKeyActor:
    case column::kKeyCtr:
    case column::kKeyStr:
    case column::kInsert:
    case column::kAction:
    case column::kValMeta:
    case column::kValRaw:
    case column::kPredGroup:
    case column::kPredActor:
    case column::kPredCtr:
      return true;
    default:
      return false;
  }
}

#define CRDT_TRY_ASSIGN(var, expr)                                 \
  auto var##_result = (expr);                                      \
  if (!var##_result) return make_unexpected(var##_result.error()); \
  auto var = std::move(*var##_result)

tavrel::Expected<std::vector<ChangeOp>, CrdtError> decode_ops(const std::vector<RawColumn>& cols,
                                                              std::size_t actor_count) {
  RleDecoder<std::uint64_t> obj_actor(find_column(cols, column::kObjActor));
  RleDecoder<std::uint64_t> obj_ctr(find_column(cols, column::kObjCtr));
  RleDecoder<std::uint64_t> key_actor(find_column(cols, column::kKeyActor));
  DeltaDecoder key_ctr(find_column(cols, column::kKeyCtr));
  RleDecoder<std::string_view> key_str(find_column(cols, column::kKeyStr));
  BooleanDecoder insert(find_column(cols, column::kInsert));
  RleDecoder<std::uint64_t> action(find_column(cols, column::kAction));
  ValueDecoder value(find_column(cols, column::kValMeta), find_column(cols, column::kValRaw));
  RleDecoder<std::uint64_t> pred_group(find_column(cols, column::kPredGroup));
  RleDecoder<std::uint64_t> pred_actor(find_column(cols, column::kPredActor));
  DeltaDecoder pred_ctr(find_column(cols, column::kPredCtr));

  auto actor_ok = [&](std::uint64_t a) { return a < actor_count; };
  std::vector<ChangeOp> ops;
  std::uint64_t total_pred = 0;
  while (!(obj_actor.done() && obj_ctr.done() && key_actor.done() && key_ctr.done() &&
           key_str.done() && insert.done() && action.done() && value.done() && pred_group.done())) {
    if (ops.size() >= kMaxOpsPerChunk) return make_unexpected(CrdtError::kTooLarge);
    ChangeOp op;
    CRDT_TRY_ASSIGN(oa, obj_actor.next());
    CRDT_TRY_ASSIGN(oc, obj_ctr.next());
    if (oa.has_value() != oc.has_value()) return make_unexpected(CrdtError::kBadOp);
    if (oa) {
      if (!actor_ok(*oa)) return make_unexpected(CrdtError::kBadActorIndex);
      if (*oc == 0) return make_unexpected(CrdtError::kBadOp);
      op.obj = {*oc, static_cast<std::uint32_t>(*oa)};
    }
    CRDT_TRY_ASSIGN(ka, key_actor.next());
    CRDT_TRY_ASSIGN(kc, key_ctr.next());
    CRDT_TRY_ASSIGN(ks, key_str.next());
    if (ks) {
      if (ka || kc) return make_unexpected(CrdtError::kBadOp);
      op.key.assign(*ks);
      if (!valid_utf8(op.key)) return make_unexpected(CrdtError::kBadUtf8);
    } else if (kc) {
      op.key_is_elem = true;
      if (*kc < 0) return make_unexpected(CrdtError::kBadOp);
      if (*kc == 0) {
        if (ka) return make_unexpected(CrdtError::kBadOp);
      } else {
        if (!ka) return make_unexpected(CrdtError::kBadOp);
        if (!actor_ok(*ka)) return make_unexpected(CrdtError::kBadActorIndex);
        op.elem = {static_cast<std::uint64_t>(*kc), static_cast<std::uint32_t>(*ka)};
      }
    } else {
      return make_unexpected(CrdtError::kBadOp);
    }
    CRDT_TRY_ASSIGN(ins, insert.next());
    op.insert = ins;
    CRDT_TRY_ASSIGN(act, action.next());
    if (!act) return make_unexpected(CrdtError::kBadOp);
    op.action = *act;
    CRDT_TRY_ASSIGN(val, value.next());
    op.value = std::move(val);
    CRDT_TRY_ASSIGN(pg, pred_group.next());
    const std::uint64_t n = pg.value_or(0);
    total_pred += n;
    if (total_pred > kMaxOpsPerChunk) return make_unexpected(CrdtError::kTooLarge);
    for (std::uint64_t i = 0; i < n; ++i) {
      CRDT_TRY_ASSIGN(pa, pred_actor.next());
      CRDT_TRY_ASSIGN(pc, pred_ctr.next());
      if (!pa || !pc || *pc <= 0) return make_unexpected(CrdtError::kBadOp);
      if (!actor_ok(*pa)) return make_unexpected(CrdtError::kBadActorIndex);
      op.pred.push_back({static_cast<std::uint64_t>(*pc), static_cast<std::uint32_t>(*pa)});
    }
    ops.push_back(std::move(op));
  }
  if (!pred_actor.done() || !pred_ctr.done() || !value.raw_done())
    return make_unexpected(CrdtError::kBadColumnData);
  return ops;
}

tavrel::Expected<Change, CrdtError> parse_body(std::span<const std::uint8_t> body) {
  ByteReader r(body);
  Change c;
  CRDT_TRY_ASSIGN(ndeps, r.uleb());
  if (ndeps > r.remaining() / 32) return make_unexpected(CrdtError::kTruncated);
  c.deps.resize(static_cast<std::size_t>(ndeps));
  for (auto& d : c.deps) {
    CRDT_TRY_ASSIGN(h, r.bytes(32));
    std::copy(h.begin(), h.end(), d.begin());
  }
  CRDT_TRY_ASSIGN(actor, r.prefixed_bytes());
  c.actor.assign(actor.begin(), actor.end());
  CRDT_TRY_ASSIGN(seq, r.uleb());
  CRDT_TRY_ASSIGN(start, r.uleb());
  CRDT_TRY_ASSIGN(time, r.sleb());
  CRDT_TRY_ASSIGN(msg, r.prefixed_bytes());
  c.seq = seq;
  c.start_op = start;
  c.time = time;
  c.message.assign(as_chars(msg));
  if (!valid_utf8(c.message)) return make_unexpected(CrdtError::kBadUtf8);
  CRDT_TRY_ASSIGN(nothers, r.uleb());
  if (nothers > r.remaining()) return make_unexpected(CrdtError::kTruncated);
  c.other_actors.resize(static_cast<std::size_t>(nothers));
  for (auto& a : c.other_actors) {
    CRDT_TRY_ASSIGN(b, r.prefixed_bytes());
    a.assign(b.begin(), b.end());
  }
  CRDT_TRY_ASSIGN(cols, read_columns(r));
  CRDT_TRY_ASSIGN(ops, decode_ops(cols, 1 + c.other_actors.size()));
  c.ops = std::move(ops);
  if (c.start_op == 0 || c.seq == 0) return make_unexpected(CrdtError::kBadChange);
  // Counters beyond 32 bits are refused, as the reference engine does.
  if (c.start_op + c.ops.size() > kMaxCounter + 1) return make_unexpected(CrdtError::kTooLarge);
  for (const auto& op : c.ops) {
    bool big = op.obj.counter > kMaxCounter || op.elem.counter > kMaxCounter;
    for (const auto& p : op.pred) big = big || p.counter > kMaxCounter;
    if (big) return make_unexpected(CrdtError::kTooLarge);
  }
  for (auto& col : cols)
    if (!known_change_column(col.spec)) c.extra_columns.push_back({col.spec, std::move(col.data)});
  auto rest = r.rest();
  c.extra_bytes.assign(rest.begin(), rest.end());
  return c;
}

}  // namespace

tavrel::Expected<ParsedChange, CrdtError> parse_change_prefix(std::span<const std::uint8_t> data,
                                                              std::size_t& consumed) {
  ByteReader r(data);
  CRDT_TRY_ASSIGN(chunk, read_chunk(r));
  consumed = r.position();
  ParsedChange out;
  std::vector<std::uint8_t> inflated;
  std::span<const std::uint8_t> body = chunk.body;
  if (chunk.type == ChunkType::kCompressedChange) {
    CRDT_TRY_ASSIGN(raw, inflate_raw(chunk.body));
    inflated = std::move(raw);
    body = inflated;
    out.bytes = write_chunk(ChunkType::kChange, body);
    if (!std::equal(chunk.checksum.begin(), chunk.checksum.end(), out.bytes.begin() + 4))
      return make_unexpected(CrdtError::kBadChecksum);
  } else if (chunk.type == ChunkType::kChange) {
    out.bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(consumed));
  } else {
    return make_unexpected(CrdtError::kUnknownChunkType);
  }
  CRDT_TRY_ASSIGN(change, parse_body(body));
  out.change = std::move(change);
  out.hash = chunk_hash(ChunkType::kChange, body);
  return out;
}

tavrel::Expected<ParsedChange, CrdtError> parse_change(std::span<const std::uint8_t> data) {
  std::size_t consumed = 0;
  auto out = parse_change_prefix(data, consumed);
  if (out && consumed != data.size()) return make_unexpected(CrdtError::kTrailingData);
  return out;
}

std::vector<std::uint8_t> encode_change(const Change& c) {
  return encode_change_ops(
      c, c.ops.size(), [&](std::size_t i) -> const ChangeOp& { return c.ops[i]; },
      [&](std::size_t i) { return std::string_view(c.ops[i].key); },
      [&](std::size_t i) -> const ScalarValue& { return c.ops[i].value; });
}

ChangeHash hash_of_chunk(std::span<const std::uint8_t> chunk) {
  ByteReader r(chunk);
  r.bytes(8).value();
  const auto type = r.byte().value();
  auto body = r.prefixed_bytes().value();
  return chunk_hash(static_cast<ChunkType>(type), body);
}

}  // namespace crdt
