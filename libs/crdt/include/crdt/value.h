// Values of the document model: the object kinds and the scalar kinds, in
// the order and with the type codes of the binary formats.
//
// Thread rules: plain values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "crdt/ids.h"

namespace crdt {

enum class ObjType : std::uint8_t { kMap, kList, kText, kTable };

// "map", "list", "text", "table".
std::string_view obj_type_name(ObjType t);

enum class ScalarKind : std::uint8_t {
  kNull,
  kBoolean,
  kUint,
  kInt,
  kF64,
  kString,
  kBytes,
  kCounter,
  kTimestamp,
  kUnknown,
};

// "null", "boolean", "uint", "int", "f64", "str", "bytes", "counter",
// "timestamp", "unknown" (the reference engine's type names).
std::string_view scalar_kind_name(ScalarKind k);

// One scalar. `text` holds the UTF-8 of a string, the bytes of bytes and
// unknown values; `unknown_type` is the type code (10 to 15) of an unknown.
// The one-byte members share the first word (a document holds one scalar
// per character of its texts).
struct ScalarValue {
  ScalarKind kind = ScalarKind::kNull;
  bool b = false;
  std::uint8_t unknown_type = 0;
  std::int64_t i = 0;   // int, counter, timestamp
  std::uint64_t u = 0;  // uint
  double f = 0;
  std::string text;

  static ScalarValue null() { return {}; }
  static ScalarValue boolean(bool v) {
    ScalarValue s;
    s.kind = ScalarKind::kBoolean;
    s.b = v;
    return s;
  }
  static ScalarValue uint(std::uint64_t v) {
    ScalarValue s;
    s.kind = ScalarKind::kUint;
    s.u = v;
    return s;
  }
  static ScalarValue integer(std::int64_t v) {
    ScalarValue s;
    s.kind = ScalarKind::kInt;
    s.i = v;
    return s;
  }
  static ScalarValue f64(double v) {
    ScalarValue s;
    s.kind = ScalarKind::kF64;
    s.f = v;
    return s;
  }
  static ScalarValue str(std::string_view v) {
    ScalarValue s;
    s.kind = ScalarKind::kString;
    s.text = v;
    return s;
  }
  static ScalarValue bytes(std::string_view v) {
    ScalarValue s;
    s.kind = ScalarKind::kBytes;
    s.text = v;
    return s;
  }
  static ScalarValue counter(std::int64_t v) {
    ScalarValue s;
    s.kind = ScalarKind::kCounter;
    s.i = v;
    return s;
  }
  static ScalarValue timestamp(std::int64_t v) {
    ScalarValue s;
    s.kind = ScalarKind::kTimestamp;
    s.i = v;
    return s;
  }
  static ScalarValue unknown(std::uint8_t type, std::string_view v) {
    ScalarValue s;
    s.kind = ScalarKind::kUnknown;
    s.unknown_type = type;
    s.text = v;
    return s;
  }

  // Same kind and same value (floats compared bitwise).
  friend bool operator==(const ScalarValue& a, const ScalarValue& b);
};

// A value read from the document: a scalar, or an object with its id. `id`
// is the id of the operation that set the value (for an object, the
// operation that created it, which is also the object's id).
struct Value {
  bool is_object = false;
  ObjType obj_type = ObjType::kMap;
  ScalarValue scalar;
  OpId id;
};

// A value as the document holds it, borrowed rather than copied: reading it
// allocates nothing. Valid until the document next changes (an edit, a
// rollback, a load or an applied change) or is destroyed.
struct ValueRef {
  bool is_object = false;
  ObjType obj_type = ObjType::kMap;
  // The stored scalar; null for an object. A counter's stored value is its
  // initial one: its current value adds `increments`.
  const ScalarValue* scalar = nullptr;
  std::int64_t increments = 0;
  // The id of the operation that set the value (an object's own id).
  std::uint64_t id_counter = 0;
  const ActorId* id_actor = nullptr;

  OpId id() const { return OpId{id_counter, *id_actor}; }
  // The same value as Document::get() gives (a counter with its increments).
  Value value() const;
};

// One key of a map with its current value, borrowed as ValueRef is.
struct MapEntryRef {
  std::string_view key;
  ValueRef value;
};

}  // namespace crdt
