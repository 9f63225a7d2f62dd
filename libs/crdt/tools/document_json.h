// A document as JSON in the shape the reference engine's inspect output
// has (libs/crdt/tests/oracle/inspect_lib.mjs): heads, the change list and
// the typed value tree (text lengths in UTF-16 units, 64-bit numbers beyond
// the exactly representable doubles as strings). Shared by crdt-inspect
// and the engine's tests, which compare it with the reference's.
#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crdt/document.h"

namespace crdt::inspect {

namespace document_json_detail {

using nlohmann::json;

inline json number(std::int64_t v) {
  constexpr std::int64_t kMaxSafe = 9007199254740991;  // 2^53 - 1
  if (v > kMaxSafe || v < -kMaxSafe) return std::to_string(v);
  return v;
}

inline std::size_t utf16_length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xc0) == 0x80) continue;
    n += c >= 0xf0 ? 2 : 1;
  }
  return n;
}

inline json scalar(const ScalarValue& v) {
  json out;
  out["type"] = std::string(scalar_kind_name(v.kind));
  switch (v.kind) {
    case ScalarKind::kNull:
      out["value"] = nullptr;
      break;
    case ScalarKind::kBoolean:
      out["value"] = v.b;
      break;
    case ScalarKind::kUint:
      out["value"] = std::to_string(v.u);
      break;
    case ScalarKind::kInt:
    case ScalarKind::kCounter:
      out["value"] = number(v.i);
      break;
    case ScalarKind::kTimestamp:
      out["value"] = v.i;
      break;
    case ScalarKind::kF64:
      out["value"] = v.f;
      break;
    case ScalarKind::kString:
      out["value"] = v.text;
      break;
    case ScalarKind::kBytes:
    case ScalarKind::kUnknown:
      out["hex"] = to_hex(reinterpret_cast<const std::uint8_t*>(v.text.data()), v.text.size());
      break;
  }
  return out;
}

inline json object(const Document& doc, const ObjId& id, ObjType type);

inline json value(const Document& doc, const std::vector<Value>& all) {
  const auto& w = all.back();
  json v = w.is_object ? object(doc, w.id, w.obj_type) : scalar(w.scalar);
  v["opId"] = w.id.to_string();
  if (all.size() > 1) v["conflicts"] = all.size();
  return v;
}

inline json object(const Document& doc, const ObjId& id, ObjType type) {
  json out;
  out["type"] = std::string(obj_type_name(type));
  out["id"] = id.to_string();
  if (type == ObjType::kText) {
    const std::string t = doc.text(id).value();
    out["text"] = t;
    out["length"] = utf16_length(t);
    return out;
  }
  if (type == ObjType::kList) {
    json items = json::array();
    const std::size_t n = doc.length(id).value();
    for (std::size_t i = 0; i < n; ++i) items.push_back(value(doc, doc.get_all(id, i).value()));
    out["items"] = items;
    return out;
  }
  json keys = json::array();
  json entries = json::object();
  const auto key_list = doc.keys(id);
  if (!key_list) return out;
  for (const auto& k : *key_list) {
    keys.push_back(k);
    entries[k] = value(doc, doc.get_all(id, k).value());
  }
  out["keys"] = keys;
  out["entries"] = entries;
  return out;
}

}  // namespace document_json_detail

// {"heads", "changes", "tree"}, as oracle/inspect_lib.mjs's inspectDoc.
inline nlohmann::json document_json(const Document& doc) {
  using nlohmann::json;
  json heads = json::array();
  for (const auto& h : doc.heads()) heads.push_back(to_hex(h));
  json changes = json::array();
  for (const auto& c : doc.get_changes()) {
    json deps = json::array();
    for (const auto& d : c.deps) deps.push_back(to_hex(d));
    changes.push_back({{"hash", to_hex(c.hash)},
                       {"actor", to_hex(c.actor)},
                       {"seq", c.seq},
                       {"startOp", c.start_op},
                       {"maxOp", c.max_op},
                       {"time", c.time},
                       {"message", c.message.empty() ? json(nullptr) : json(c.message)},
                       {"deps", deps}});
  }
  return {{"heads", heads},
          {"changes", changes},
          {"tree", document_json_detail::object(doc, ObjId::root(), ObjType::kMap)}};
}

}  // namespace crdt::inspect
