#include "value_codec.h"

#include <cstring>

namespace crdt {

using tavrel::make_unexpected;

namespace {
constexpr std::uint64_t kTypeNull = 0, kTypeFalse = 1, kTypeTrue = 2, kTypeUleb = 3, kTypeSleb = 4,
                        kTypeF64 = 5, kTypeUtf8 = 6, kTypeBytes = 7, kTypeCounter = 8,
                        kTypeTimestamp = 9;

tavrel::Expected<std::int64_t, CrdtError> exact_sleb(std::span<const std::uint8_t> b) {
  ByteReader r(b);
  auto v = r.sleb();
  if (!v) return make_unexpected(CrdtError::kBadValue);
  if (!r.done()) return make_unexpected(CrdtError::kBadValue);
  return *v;
}
}  // namespace

tavrel::Expected<ScalarValue, CrdtError> ValueDecoder::next() {
  auto m = meta_.next();
  if (!m) return make_unexpected(m.error());
  if (!*m) return ScalarValue::null();
  const std::uint64_t meta = **m;
  const std::uint64_t type = meta & 0x0f;
  const std::uint64_t len = meta >> 4;
  auto raw = raw_.bytes(len);
  if (!raw) return make_unexpected(CrdtError::kBadValue);
  switch (type) {
    case kTypeNull:
    case kTypeFalse:
    case kTypeTrue:
      if (len != 0) return make_unexpected(CrdtError::kBadValue);
      if (type == kTypeNull) return ScalarValue::null();
      return ScalarValue::boolean(type == kTypeTrue);
    case kTypeUleb: {
      ByteReader r(*raw);
      auto v = r.uleb();
      if (!v || !r.done()) return make_unexpected(CrdtError::kBadValue);
      return ScalarValue::uint(*v);
    }
    case kTypeSleb:
    case kTypeCounter:
    case kTypeTimestamp: {
      auto v = exact_sleb(*raw);
      if (!v) return make_unexpected(v.error());
      if (type == kTypeSleb) return ScalarValue::integer(*v);
      if (type == kTypeCounter) return ScalarValue::counter(*v);
      return ScalarValue::timestamp(*v);
    }
    case kTypeF64: {
      if (len != 8) return make_unexpected(CrdtError::kBadValue);
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | (*raw)[i];
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return ScalarValue::f64(d);
    }
    case kTypeUtf8: {
      auto s = as_chars(*raw);
      if (!valid_utf8(s)) return make_unexpected(CrdtError::kBadUtf8);
      return ScalarValue::str(s);
    }
    case kTypeBytes:
      return ScalarValue::bytes(as_chars(*raw));
    default:
      return ScalarValue::unknown(static_cast<std::uint8_t>(type), as_chars(*raw));
  }
}

void ValueEncoder::append(const ScalarValue& v) {
  const std::size_t before = raw_.size();
  std::uint64_t type = kTypeNull;
  switch (v.kind) {
    case ScalarKind::kNull:
      type = kTypeNull;
      break;
    case ScalarKind::kBoolean:
      type = v.b ? kTypeTrue : kTypeFalse;
      break;
    case ScalarKind::kUint:
      type = kTypeUleb;
      write_uleb(raw_, v.u);
      break;
    case ScalarKind::kInt:
      type = kTypeSleb;
      write_sleb(raw_, v.i);
      break;
    case ScalarKind::kCounter:
      type = kTypeCounter;
      write_sleb(raw_, v.i);
      break;
    case ScalarKind::kTimestamp:
      type = kTypeTimestamp;
      write_sleb(raw_, v.i);
      break;
    case ScalarKind::kF64: {
      type = kTypeF64;
      std::uint64_t bits;
      std::memcpy(&bits, &v.f, sizeof bits);
      for (int i = 0; i < 8; ++i) raw_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
      break;
    }
    case ScalarKind::kString:
      type = kTypeUtf8;
      write_bytes(raw_, as_bytes(v.text));
      break;
    case ScalarKind::kBytes:
      type = kTypeBytes;
      write_bytes(raw_, as_bytes(v.text));
      break;
    case ScalarKind::kUnknown:
      type = v.unknown_type;
      write_bytes(raw_, as_bytes(v.text));
      break;
  }
  meta_.append_value(((raw_.size() - before) << 4) | type);
}

}  // namespace crdt
