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

namespace {

// The value of metadata `meta` with bytes `raw`, or the reason it is
// malformed.
tavrel::Expected<ScalarValue, CrdtError> decode_value(std::uint64_t meta,
                                                      std::span<const std::uint8_t> raw) {
  const std::uint64_t type = meta & 0x0f;
  const std::uint64_t len = meta >> 4;
  switch (type) {
    case kTypeNull:
    case kTypeFalse:
    case kTypeTrue:
      if (len != 0) return make_unexpected(CrdtError::kBadValue);
      if (type == kTypeNull) return ScalarValue::null();
      return ScalarValue::boolean(type == kTypeTrue);
    case kTypeUleb: {
      ByteReader r(raw);
      auto v = r.uleb();
      if (!v || !r.done()) return make_unexpected(CrdtError::kBadValue);
      return ScalarValue::uint(*v);
    }
    case kTypeSleb:
    case kTypeCounter:
    case kTypeTimestamp: {
      auto v = exact_sleb(raw);
      if (!v) return make_unexpected(v.error());
      if (type == kTypeSleb) return ScalarValue::integer(*v);
      if (type == kTypeCounter) return ScalarValue::counter(*v);
      return ScalarValue::timestamp(*v);
    }
    case kTypeF64: {
      if (len != 8) return make_unexpected(CrdtError::kBadValue);
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | raw[i];
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return ScalarValue::f64(d);
    }
    case kTypeUtf8: {
      auto s = as_chars(raw);
      if (!valid_utf8(s)) return make_unexpected(CrdtError::kBadUtf8);
      return ScalarValue::str(s);
    }
    case kTypeBytes:
      return ScalarValue::bytes(as_chars(raw));
    default:
      return ScalarValue::unknown(static_cast<std::uint8_t>(type), as_chars(raw));
  }
}

}  // namespace

tavrel::Expected<ScalarValue, CrdtError> ValueDecoder::next() {
  auto m = meta_.next();
  if (!m) return make_unexpected(m.error());
  if (!*m) return ScalarValue::null();
  const std::uint64_t meta = **m;
  auto raw = raw_.bytes(meta >> 4);
  if (!raw) return make_unexpected(CrdtError::kBadValue);
  return decode_value(meta, *raw);
}

tavrel::Expected<RawValue, CrdtError> ValueDecoder::next_raw() {
  auto m = meta_.next();
  if (!m) return make_unexpected(m.error());
  if (!*m) return RawValue{};
  RawValue v{**m, raw_.position()};
  auto raw = raw_.bytes(v.meta >> 4);
  if (!raw) return make_unexpected(CrdtError::kBadValue);
  // Strings and byte values hold their bytes as they are; the rest are
  // checked by decoding them (no allocation: they are numbers).
  const std::uint64_t type = v.meta & 0x0f;
  if (type == kTypeUtf8) {
    if (!valid_utf8(as_chars(*raw))) return make_unexpected(CrdtError::kBadUtf8);
  } else if (type <= kTypeTimestamp && type != kTypeBytes) {
    auto checked = decode_value(v.meta, *raw);
    if (!checked) return make_unexpected(checked.error());
  }
  return v;
}

std::optional<std::string_view> raw_string(const RawValue& v, std::span<const std::uint8_t> raw) {
  if ((v.meta & 0x0f) != kTypeUtf8) return std::nullopt;
  return as_chars(raw.subspan(v.at, static_cast<std::size_t>(v.meta >> 4)));
}

ScalarValue decode_raw_value(const RawValue& v, std::span<const std::uint8_t> raw) {
  if (v.meta == 0) return ScalarValue::null();
  auto value = decode_value(v.meta, raw.subspan(v.at, static_cast<std::size_t>(v.meta >> 4)));
  return value ? std::move(*value) : ScalarValue::null();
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
