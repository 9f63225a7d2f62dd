// crdt-inspect FILE [CHUNK...]: loads a full save, applies the other files
// as incremental saves, and prints the heads, the change list and the typed
// value tree as JSON (text lengths in UTF-16 units, 64-bit numbers beyond
// the exactly representable doubles as strings), for comparison with the
// reference engine. Exit status 3 when a file is refused, 2 on bad usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "crdt/document.h"

namespace {

using nlohmann::json;

constexpr std::int64_t kMaxSafe = 9007199254740991;  // 2^53 - 1

json number(std::int64_t v) {
  if (v > kMaxSafe || v < -kMaxSafe) return std::to_string(v);
  return v;
}

std::size_t utf16_length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xc0) == 0x80) continue;
    n += c >= 0xf0 ? 2 : 1;
  }
  return n;
}

json scalar(const crdt::ScalarValue& v) {
  using crdt::ScalarKind;
  json out;
  out["type"] = std::string(crdt::scalar_kind_name(v.kind));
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
      out["hex"] =
          crdt::to_hex(reinterpret_cast<const std::uint8_t*>(v.text.data()), v.text.size());
      break;
  }
  return out;
}

json walk(const crdt::Document& doc, const crdt::ObjId& id, crdt::ObjType type);

json value(const crdt::Document& doc, const std::vector<crdt::Value>& all) {
  const auto& w = all.back();
  json v = w.is_object ? walk(doc, w.id, w.obj_type) : scalar(w.scalar);
  v["opId"] = w.id.to_string();
  if (all.size() > 1) v["conflicts"] = all.size();
  return v;
}

json walk(const crdt::Document& doc, const crdt::ObjId& id, crdt::ObjType type) {
  json out;
  out["type"] = std::string(crdt::obj_type_name(type));
  out["id"] = id.to_string();
  if (type == crdt::ObjType::kText) {
    const std::string t = doc.text(id).value();
    out["text"] = t;
    out["length"] = utf16_length(t);
    return out;
  }
  if (type == crdt::ObjType::kList) {
    json items = json::array();
    const std::size_t n = doc.length(id).value();
    for (std::size_t i = 0; i < n; ++i) items.push_back(value(doc, doc.get_all(id, i).value()));
    out["items"] = items;
    return out;
  }
  json keys = json::array();
  json entries = json::object();
  auto key_list = doc.keys(id);
  if (!key_list) return out;
  for (const auto& k : *key_list) {
    keys.push_back(k);
    entries[k] = value(doc, doc.get_all(id, k).value());
  }
  out["keys"] = keys;
  out["entries"] = entries;
  return out;
}

bool read(const char* path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crdt-inspect FILE [CHUNK...]\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!read(argv[1], bytes)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  auto doc = crdt::Document::load(bytes, crdt::ActorId{0});
  if (!doc) {
    std::fprintf(stderr, "%s: %s\n", argv[1], crdt::crdt_error_message(doc.error()).data());
    return 3;
  }
  for (int i = 2; i < argc; ++i) {
    if (!read(argv[i], bytes)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    auto r = doc->load_incremental(bytes);
    if (!r) {
      std::fprintf(stderr, "%s: %s\n", argv[i], crdt::crdt_error_message(r.error()).data());
      return 3;
    }
  }
  json out;
  json heads = json::array();
  for (const auto& h : doc->heads()) heads.push_back(crdt::to_hex(h));
  out["heads"] = heads;
  json changes = json::array();
  for (const auto& c : doc->get_changes()) {
    json deps = json::array();
    for (const auto& d : c.deps) deps.push_back(crdt::to_hex(d));
    changes.push_back({{"hash", crdt::to_hex(c.hash)},
                       {"actor", crdt::to_hex(c.actor)},
                       {"seq", c.seq},
                       {"startOp", c.start_op},
                       {"maxOp", c.max_op},
                       {"time", c.time},
                       {"message", c.message.empty() ? json(nullptr) : json(c.message)},
                       {"deps", deps}});
  }
  out["changes"] = changes;
  out["tree"] = walk(*doc, crdt::ObjId::root(), crdt::ObjType::kMap);
  std::cout << out.dump() << "\n";
  return 0;
}
