#include "crdt/value.h"

#include <cstring>

namespace crdt {

std::string_view obj_type_name(ObjType t) {
  switch (t) {
    case ObjType::kMap:
      return "map";
    case ObjType::kList:
      return "list";
    case ObjType::kText:
      return "text";
    case ObjType::kTable:
      return "table";
  }
  return "map";
}

std::string_view scalar_kind_name(ScalarKind k) {
  switch (k) {
    case ScalarKind::kNull:
      return "null";
    case ScalarKind::kBoolean:
      return "boolean";
    case ScalarKind::kUint:
      return "uint";
    case ScalarKind::kInt:
      return "int";
    case ScalarKind::kF64:
      return "f64";
    case ScalarKind::kString:
      return "str";
    case ScalarKind::kBytes:
      return "bytes";
    case ScalarKind::kCounter:
      return "counter";
    case ScalarKind::kTimestamp:
      return "timestamp";
    case ScalarKind::kUnknown:
      return "unknown";
  }
  return "null";
}

bool operator==(const ScalarValue& a, const ScalarValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ScalarKind::kNull:
      return true;
    case ScalarKind::kBoolean:
      return a.b == b.b;
    case ScalarKind::kUint:
      return a.u == b.u;
    case ScalarKind::kInt:
    case ScalarKind::kCounter:
    case ScalarKind::kTimestamp:
      return a.i == b.i;
    case ScalarKind::kF64:
      return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
    case ScalarKind::kString:
    case ScalarKind::kBytes:
      return a.text == b.text;
    case ScalarKind::kUnknown:
      return a.unknown_type == b.unknown_type && a.text == b.text;
  }
  return false;
}

Value ValueRef::value() const {
  Value v;
  v.is_object = is_object;
  v.obj_type = obj_type;
  if (scalar) {
    v.scalar = *scalar;
    if (v.scalar.kind == ScalarKind::kCounter)
      v.scalar.i = static_cast<std::int64_t>(static_cast<std::uint64_t>(v.scalar.i) +
                                             static_cast<std::uint64_t>(increments));
  }
  v.id = id();
  return v;
}

}  // namespace crdt
